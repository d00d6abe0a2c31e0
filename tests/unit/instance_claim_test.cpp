// The claim of the one running copy: one holder at a time, free once it goes, and only while its
// file is the one at the lock's name.
#include "platform/linux/instance_claim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/unit/runtime_folder.h"

namespace {

using linux_services::InstanceClaim;

class InstanceClaimTest : public RuntimeFolderTest {
protected:
    // Where Take is expected to put its lock file. The tests remove or replace the file here
    // behind the holder's back.
    std::string LockPath() const { return dir_ + "/" + InstanceClaim::FILE_NAME; }
};

TEST_F(InstanceClaimTest, OneHolderAtATimeAndFreeOnceItGoes) {
    std::string error;
    // On the heap so that the first holder can be destroyed in the middle of the test while the
    // second lives on.
    auto first = std::make_unique<InstanceClaim>();
    InstanceClaim second;
    EXPECT_EQ(first->Take(runtime_, &error), InstanceClaim::Result::Held);
    EXPECT_EQ(first->Take(runtime_, &error), InstanceClaim::Result::Held) << "taking it again changes nothing";
    EXPECT_EQ(second.Take(runtime_, &error), InstanceClaim::Result::HeldByAnother);
    EXPECT_FALSE(second.Held());
    first.reset();  // as the kernel does when a copy ends, however it ends
    EXPECT_EQ(second.Take(runtime_, &error), InstanceClaim::Result::Held);
    EXPECT_TRUE(second.Held());
}

TEST_F(InstanceClaimTest, ALockThatLostItsNameCountsForNothing) {
    // The two ways a lock file can lose its name: removed, or replaced by another file. In both,
    // the first holder's lock on the old file no longer keeps anyone out, so the second can claim
    // the file at the name.
    for (const bool renamedOver : {false, true}) {
        std::string error;
        InstanceClaim first, second;
        ASSERT_EQ(first.Take(runtime_, &error), InstanceClaim::Result::Held);
        EXPECT_TRUE(first.StillAtItsName(runtime_));
        if (renamedOver) {
            // Only creates an empty file, to be renamed over the lock.
            std::fclose(std::fopen((base_ + "/other").c_str(), "w"));
            ASSERT_EQ(rename((base_ + "/other").c_str(), LockPath().c_str()), 0);
        } else {
            ASSERT_EQ(unlink(LockPath().c_str()), 0);
        }
        EXPECT_FALSE(first.StillAtItsName(runtime_)) << "renamed over: " << renamedOver;
        EXPECT_EQ(second.Take(runtime_, &error), InstanceClaim::Result::Held);
        // Taking again must look at the name afresh and not rely on the old lock, or two copies
        // would both believe they hold the claim.
        EXPECT_EQ(first.Take(runtime_, &error), InstanceClaim::Result::HeldByAnother)
            << "the holder that lost the name finds the new holder";
    }
}

TEST_F(InstanceClaimTest, RefusesALockFileThatIsNotAPlainFileSayingWhy) {
    struct Case {
        bool link;
        const char* reason;
    } cases[] = {
        {true, "it is a symbolic link; it must be a plain file of your own"},
        {false, "it is a folder; it must be a plain file of your own"},
    };
    for (const Case& c : cases) {
        // Clears the link or folder of the case before. remove_all removes a link itself, not what
        // it points to.
        std::filesystem::remove_all(LockPath());
        if (c.link) {
            // The target does not exist, so an open that followed the link and created the file
            // would leave it behind for the last check to find.
            ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), LockPath().c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(LockPath().c_str(), 0700), 0);
        }
        InstanceClaim claim;
        std::string error;
        EXPECT_EQ(claim.Take(runtime_, &error), InstanceClaim::Result::Failed);
        EXPECT_EQ(error, "cannot use the lock file " + LockPath() + ": " + c.reason);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/elsewhere")) << "a link is not followed";
}

}  // namespace
