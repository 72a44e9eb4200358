#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Makes a socket file at path: the open refuses it whoever runs the test, as it refuses a file
// without read permission to a player (root reads those).
inline void MakeSocket(const std::filesystem::path& path)
{
    // Bound through a short relative name: a socket's path has a small length limit.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(path.parent_path());
    const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(handle, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    ASSERT_LT(name.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int bound = bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(handle);
    std::filesystem::current_path(previous);
    ASSERT_EQ(bound, 0) << path;
}
