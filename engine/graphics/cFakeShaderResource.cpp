/*
 * Makes resource objects that add nothing to the base class; Create hands the caller a newly
 * allocated one.
 */
#include "engine/graphics/cFakeShaderResource.h"

cFakeShaderResource::cFakeShaderResource(const std::string& name, const cResourceSource& source)
    : cResource(name, source)
{
}

cResource* cFakeShaderResource::Create(const std::string& name, const cResourceSource& source)
{
    return new cFakeShaderResource(name, source);
}
