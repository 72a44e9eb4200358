// Process entry: hands the command line to the game.
#include "engine/core/Singletone.h"
#include "game/GameMain.h"

int main(int argc, char** argv)
{
    sApplicationParams params;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            params.commandLine += ' ';
        params.commandLine += argv[i];
    }
    int status = GameMain(&params);
    SingletoneBase::DestroyAll();
    return status;
}
