// The runtime folder where the copies meet: its checks, the descriptor everything goes through,
// and the socket's name in it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/unit/runtime_folder.h"

namespace {

using linux_services::RuntimeDir;

constexpr std::u16string_view CLASS = u"tollwick";

constexpr std::u16string_view TITLE = u"Tollwick 0.7";

// The refusals expected below spell this number out, so a change here must be made in them too.
constexpr uid_t OTHER_UID = 65534;

class RuntimeDirTest : public RuntimeFolderTest {
protected:
    // Opens with a RuntimeDir of its own, so that the fixture's `runtime_` keeps its folder. An
    // empty result means accepted; otherwise it is the refusal, which names TOLLWICK_RUNTIME_DIR
    // as the path's source.
    static std::string OpenError(const std::string& dir, bool makeParents = false) {
        RuntimeDir folder;
        return folder.Open({dir, "TOLLWICK_RUNTIME_DIR", makeParents});
    }
};

// SetUp makes `base_` and then opens `runtime_` on a path below it that is not there yet, so the
// folder found here is one that Open made.
TEST_F(RuntimeDirTest, FolderIsMadePrivateWhenMissing) {
    struct stat info;
    ASSERT_EQ(lstat(dir_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(OpenError(dir_), "") << "an existing good folder is accepted again";
    // On Linux a socket address has 108 bytes for its path, fewer than this folder's name takes,
    // and still the folder must be accepted.
    EXPECT_EQ(OpenError(base_ + "/" + std::string(200, 'x')), "") << "a socket in it is reached by a short path";
}

TEST_F(RuntimeDirTest, RefusesFoldersOthersCouldReach) {
    const std::string wide = base_ + "/wide", link = base_ + "/link", file = base_ + "/file";
    ASSERT_EQ(mkdir(wide.c_str(), 0700), 0);
    // The link leads to a folder that is accepted under its own path, so what is refused is the
    // link itself. The system follows a link with a slash after it, so those spellings are tried
    // as well.
    ASSERT_EQ(symlink(dir_.c_str(), link.c_str()), 0);
    std::fclose(std::fopen(file.c_str(), "w"));
    struct Case {
        std::string dir;
        mode_t mode;  // for `wide`
        const char* reason;
    } cases[] = {
        {wide, 0755, "has mode 0755"},
        {wide, 0750, "has mode 0750"},
        {wide, 0701, "has mode 0701"},
        {wide, 0707, "has mode 0707"},
        {link, 0, "is a symbolic link; it must be a folder of its own"},
        {link + "/", 0, "is a symbolic link"},
        {link + "/.", 0, "is a symbolic link"},
        {link + "//./", 0, "is a symbolic link"},
        {file, 0, "is not a folder"},
        {file + "/run", 0, "/file is not a folder"},
        {"relative/run", 0, "not an absolute path"},
        {"/", 0, "does not end in a folder's name"},
        {dir_ + "/..", 0, "does not end in a folder's name"},
    };
    for (const Case& c : cases) {
        if (c.dir == wide) {
            // mkdir's mode passes through the umask and chmod's does not, so the bits tested are
            // exactly those of the case.
            ASSERT_EQ(chmod(wide.c_str(), c.mode), 0);
        }
        const std::string error = OpenError(c.dir);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.dir << ": " << error;
        // rfind from position 0 matches at the start or not at all. The path is quoted as it was
        // given, trailing slashes and dots included.
        EXPECT_EQ(error.rfind("runtime folder " + c.dir + " (from TOLLWICK_RUNTIME_DIR): ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST_F(RuntimeDirTest, RefusesAFolderOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    const std::string foreign = base_ + "/foreign";
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(chown(foreign.c_str(), OTHER_UID, OTHER_UID), 0);
    EXPECT_NE(OpenError(foreign).find("belongs to user 65534"), std::string::npos);
}

TEST_F(RuntimeDirTest, RefusesAFolderUnderOneThatOthersCanChange) {
    struct Case {
        mode_t mode;  // of the folder above the runtime folder
        const char* reason;
    } cases[] = {
        {0777, "can be changed by other users (mode 0777)"},
        {0775, "can be changed by other users (mode 0775)"},
        {0757, "can be changed by other users (mode 0757)"},
        {01777, nullptr},  // sticky, as /tmp: nobody else can move or remove what is ours in it
        {0755, nullptr},
    };
    // The runtime folder itself stays private throughout, but whoever can write to the one above
    // could move it away. 0775 is refused for the group's write bit, 0757 for that of the others;
    // 01777 has both and passes by its sticky bit.
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(base_.c_str(), c.mode), 0);
        const std::string error = OpenError(dir_);
        if (c.reason == nullptr) {
            EXPECT_EQ(error, "") << std::oct << c.mode;
        } else {
            EXPECT_EQ(error, "runtime folder " + dir_ + " (from TOLLWICK_RUNTIME_DIR): the folder " + base_ +
                                 " above it " + c.reason);
        }
    }
    ASSERT_EQ(chmod(base_.c_str(), 0700), 0);
    if (geteuid() == 0) {  // root can give the folder above to another user
        ASSERT_EQ(chown(base_.c_str(), OTHER_UID, OTHER_UID), 0);
        EXPECT_NE(OpenError(dir_).find("the folder " + base_ + " above it belongs to user 65534"), std::string::npos);
    }
}

TEST_F(RuntimeDirTest, TheDefaultFolderIsMadeWithItsParentsANamedOneOnlyWhereItsParentIs) {
    // Three folders are missing above the last one: home, .local and state. The refusal names the
    // topmost.
    const std::string deep = base_ + "/home/.local/state/tollwick";
    const std::string error = OpenError(deep);
    EXPECT_EQ(error, "runtime folder " + deep + " (from TOLLWICK_RUNTIME_DIR): the folder " + base_ +
                         "/home above it does not exist");
    EXPECT_FALSE(std::filesystem::exists(base_ + "/home")) << "nothing is made";
    EXPECT_EQ(OpenError(base_ + "/made"), "") << "the last part is made";

    ASSERT_EQ(OpenError(deep, true), "");
    struct stat info;
    ASSERT_EQ(stat((base_ + "/home/.local").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Opened up to others so that Open refuses it and its message can be read. The source has
    // another name here, which OpenError has no way to pass.
    ASSERT_EQ(chmod(deep.c_str(), 0755), 0);
    RuntimeDir folder;
    EXPECT_NE(folder.Open({deep, "XDG_STATE_HOME", true}).find("(from XDG_STATE_HOME)"), std::string::npos);
}

TEST_F(RuntimeDirTest, EverythingGoesThroughTheFolderOpenedNotItsPath) {
    // The folder swapped for another after it was opened: what goes through it stays in it.
    const std::string moved = base_ + "/moved", decoy = base_ + "/decoy";
    // `runtime_` was opened in SetUp. The rename leaves its descriptor on the same folder, while
    // the old path comes to lead through a link to the decoy.
    ASSERT_EQ(rename(dir_.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(decoy.c_str(), 0700), 0);
    ASSERT_EQ(symlink(decoy.c_str(), dir_.c_str()), 0);
    EXPECT_FALSE(runtime_.StillAtItsPath());
    const std::string through = runtime_.Through("file");
    EXPECT_LT(through.size(), 60u);
    const int fd = open(through.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(std::filesystem::exists(moved + "/file"));
    EXPECT_FALSE(std::filesystem::exists(decoy + "/file"));

    RuntimeDir again;
    // unlink takes away the link and not the decoy behind it. With nothing left at the path, Open
    // makes a third folder there.
    ASSERT_EQ(unlink(dir_.c_str()), 0);
    ASSERT_EQ(again.Open({dir_, "", false}), "");
    EXPECT_TRUE(again.StillAtItsPath());
    // Both were opened by the same path; what counts is the folder, and `runtime_` still holds the
    // moved one.
    EXPECT_FALSE(again.SameFolderAs(runtime_));
}

TEST(RuntimeDirName, FoldsCaseLikeFindWindowAndStaysInsideTheFolder) {
    const std::string name = linux_services::SocketName(CLASS, TITLE);
    EXPECT_EQ(linux_services::SocketName(u"TOLLWICK", u"tollwick 0.7"), name);
    EXPECT_EQ(linux_services::SocketName(u"tollwick", u"TOLLWICK 0.7"), name);
    EXPECT_EQ(linux_services::SocketName(u"\u00C9t\u00C9", u""), linux_services::SocketName(u"\u00E9t\u00E9", u""));
    EXPECT_NE(linux_services::SocketName(u"tollwick", u"Tollwick 0.7 "), name) << "whole strings";
    // Run together, both pairs read "tollwickTollwick 0.7", so a name made from the joined text
    // alone would be the same for them.
    EXPECT_NE(linux_services::SocketName(u"tollwic", u"kTollwick 0.7"), name) << "class and title stay apart";
    // A slash would turn the name into a path, and "../" could then lead out of the folder.
    EXPECT_EQ(linux_services::SocketName(u"../../etc", u"/passwd").find('/'), std::string::npos);
    EXPECT_EQ(name.rfind("tollwick-", 0), 0u);
}

}  // namespace
