#pragma once

#include "engine/core/cMemoryStream.h"
#include "engine/models/ModelFile.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Writes a model file as the model tool does; a relative path is taken from the working directory.
inline void WriteModelFile(const std::filesystem::path& path, const sModelData& data)
{
    cMemoryStream stream;
    ASSERT_TRUE(WriteModelData(stream, data));
    cTestHome::WriteFile(path,
                         std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()));
}
