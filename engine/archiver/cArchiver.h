#pragma once

#include "engine/archiver/cArchiverMethod.h"
#include "engine/core/Singletone.h"
#include "engine/core/cSharedPointer.h"

#include <map>
#include <string>
#include <vector>

class cStream;
class cMemoryStream;

// Compresses and decompresses byte streams by named method. The empty method name
// means "stored as is" and needs no method object. Created on the main thread by the
// first pack mount or write; its method set is fixed from then on, so it needs no lock.
class cArchiver : public Singletone<cArchiver>
{
public:
    // Compression modes of Compress.
    static constexpr int kModeDefault = 0;  // the default method, else stored
    static constexpr int kModeSmallest = 1; // the smallest result of all methods and the input
    static constexpr int kModeStore = 2;    // stored as is (so is every other value)

    // Registers the zlib method, which thereby becomes the default.
    cArchiver();
    ~cArchiver() override;

    // Takes ownership. The first method ever registered is the default; a later
    // method of the same name replaces the earlier one. False (and the method is
    // deleted) for a null method or one without a name.
    bool AddMethod(cArchiverMethod* method);

    // Appends the empty name, then every registered name in ascending byte order.
    void GetMethodNames(std::vector<std::string>* names) const;

    const std::string& GetDefaultMethodName() const { return m_defaultMethodName; }

    // Writes a stored form of the whole of in into out (empty, at position 0) and
    // sets methodName to the method used, empty for stored as is. Never fails:
    // whatever goes wrong leaves the input stored as is.
    bool Compress(cStream* in, cMemoryStream* out, int mode, std::string* methodName);

    // Writes the plain bytes of the stored form in into out. False for an unknown
    // method or damaged data; out then keeps what it held before. item names the
    // bytes (a resource and its pack) in the log lines of a failure.
    bool Decompress(cStream* in, cMemoryStream* out, const std::string& methodName,
                    const std::string& item = "unnamed data");

private:
    cArchiverMethod* FindMethod(const std::string& name) const;

    std::map<std::string, cSharedPointer<cArchiverMethod>> m_methods;
    std::string m_defaultMethodName;
};
