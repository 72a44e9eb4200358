/*
 * Passes the base class the fixed kind "command", although GetTypeName reports another name.
 */
#include "game/scenario/cStateDeclaration.h"

cStateDeclaration::cStateDeclaration(cScriptOwner* owner) : cCommand("command", owner, eHolds::ArenaOnly) {}
