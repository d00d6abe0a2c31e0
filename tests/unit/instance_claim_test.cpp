// The claim of the one running copy: one holder at a time, free once it goes.
#include "platform/linux/instance_claim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/unit/runtime_folder.h"

namespace {

using services::InstanceClaim;

class InstanceClaimTest : public RuntimeFolderTest {};

TEST_F(InstanceClaimTest, OneHolderAtATimeAndFreeOnceItGoes) {
    std::string error;
    auto first = std::make_unique<InstanceClaim>();
    InstanceClaim second;
    EXPECT_EQ(first->Take(dir_, &error), InstanceClaim::Result::Held);
    EXPECT_EQ(second.Take(dir_, &error), InstanceClaim::Result::HeldByAnother);
    EXPECT_FALSE(second.Held());
    first.reset();  // as the kernel does when a copy ends, however it ends
    EXPECT_EQ(second.Take(dir_, &error), InstanceClaim::Result::Held);
    EXPECT_TRUE(second.Held());
}

TEST_F(InstanceClaimTest, RefusesALockFileThatIsNotAPlainFile) {
    const std::string path = dir_ + "/" + InstanceClaim::FILE_NAME;
    for (const bool link : {true, false}) {
        std::filesystem::remove_all(path);
        if (link) {
            ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), path.c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        InstanceClaim claim;
        std::string error;
        EXPECT_EQ(claim.Take(dir_, &error), InstanceClaim::Result::Failed);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/elsewhere")) << "a link is not followed";
}

}  // namespace
