#include "engine/http/certificate_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

// The updatable store where the device has it, else the one it shipped with; a file of that name is
// not a store.
TEST(CertificateStore, TakesTheFirstCandidateThatIsADirectory) {
    const fs::path root = fs::path(::testing::TempDir()) / "certificate-store";
    fs::remove_all(root);
    fs::create_directories(root / "system");
    fs::create_directories(root / "apex");
    std::ofstream(root / "plain-file") << "not a directory";
    const std::string apex = (root / "apex").string(), system = (root / "system").string();
    const std::string missing = (root / "missing").string(), file = (root / "plain-file").string();
    const struct {
        std::vector<std::string> candidates;
        std::string expected;
    } cases[] = {
        {{apex, system}, apex},
        {{missing, system}, system},
        {{file, system}, system},
        {{missing, file}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(firstCertificateDirectory(c.candidates), c.expected);
    fs::remove_all(root);
}
