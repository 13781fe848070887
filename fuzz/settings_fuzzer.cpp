// The settings file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Settings defaults = settings();
    overrideSettingsForTesting(defaults);
    loadSettingsText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.conf");
    return 0;
}
