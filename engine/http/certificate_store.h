// Where TLS finds the certificates it trusts.
//
// Android keeps them one file each in a directory. Since Android 14 the store is updated through the
// Conscrypt module, under /apex; the directory under /system is the one the device shipped with, which
// no longer changes. Elsewhere libcurl's own default (the system bundle) is used.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The first of `candidates` that is a directory; "" when none is.
std::string firstCertificateDirectory(const std::vector<std::string>& candidates);

// The platform's trusted certificates for CURLOPT_CAPATH; "" to keep libcurl's default.
std::string trustedCertificateDirectory();

} // namespace engine
