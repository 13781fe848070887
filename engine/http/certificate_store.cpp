#include "engine/http/certificate_store.h"

#include <system_error>

#include <filesystem>

namespace engine {

std::string firstCertificateDirectory(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir;
    }
    return "";
}

std::string trustedCertificateDirectory() {
#if defined(__ANDROID__)
    // Looked up once: the store does not move while the app runs.
    static const std::string dir =
        firstCertificateDirectory({"/apex/com.android.conscrypt/cacerts", "/system/etc/security/cacerts"});
    return dir;
#else
    return "";
#endif
}

} // namespace engine
