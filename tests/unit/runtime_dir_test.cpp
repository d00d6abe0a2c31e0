// The runtime folder where the copies meet: its checks, and the socket's name in it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/unit/runtime_folder.h"

namespace {

constexpr std::u16string_view CLASS = u"tollwick";

constexpr std::u16string_view TITLE = u"Tollwick 0.7";

constexpr uid_t OTHER_UID = 65534;

class RuntimeDirTest : public RuntimeFolderTest {};

TEST_F(RuntimeDirTest, FolderIsMadePrivateWhenMissing) {
    struct stat info;
    ASSERT_EQ(lstat(dir_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(services::PrepareRuntimeDir(dir_), "") << "an existing good folder is accepted again";
}

TEST_F(RuntimeDirTest, RefusesFoldersOthersCouldReach) {
    const std::string wide = base_ + "/wide", link = base_ + "/link", file = base_ + "/file";
    ASSERT_EQ(mkdir(wide.c_str(), 0700), 0);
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
        {link, 0, "is a symbolic link"},
        {file, 0, "is not a folder"},
        {"relative/run", 0, "not an absolute path"},
        {base_ + "/" + std::string(120, 'x'), 0, "too long"},
    };
    for (const Case& c : cases) {
        if (c.dir == wide) {
            ASSERT_EQ(chmod(wide.c_str(), c.mode), 0);
        }
        const std::string error = services::PrepareRuntimeDir(c.dir);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.dir << ": " << error;
        EXPECT_NE(error.find(c.dir), std::string::npos) << "the error names the folder";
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
    EXPECT_NE(services::PrepareRuntimeDir(foreign).find("belongs to user 65534"), std::string::npos);
}

TEST_F(RuntimeDirTest, TheDefaultFolderAndItsParentsAreMadePrivateAndTheRefusalNamesTheOrigin) {
    const std::string deep = base_ + "/home/.local/state/tollwick";
    ASSERT_EQ(services::PrepareRuntimeDir(deep, "XDG_STATE_HOME"), "");
    struct stat info;
    ASSERT_EQ(stat((base_ + "/home/.local").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(chmod(deep.c_str(), 0755), 0);
    const std::string error = services::PrepareRuntimeDir(deep, "XDG_STATE_HOME");
    EXPECT_NE(error.find("(from XDG_STATE_HOME)"), std::string::npos) << error;
}

TEST(RuntimeDirName, FoldsCaseLikeFindWindowAndStaysInsideTheFolder) {
    const std::string name = services::SocketName(CLASS, TITLE);
    EXPECT_EQ(services::SocketName(u"TOLLWICK", u"tollwick 0.7"), name);
    EXPECT_EQ(services::SocketName(u"tollwick", u"TOLLWICK 0.7"), name);
    EXPECT_EQ(services::SocketName(u"\u00C9t\u00C9", u""), services::SocketName(u"\u00E9t\u00E9", u""));
    EXPECT_NE(services::SocketName(u"tollwick", u"Tollwick 0.7 "), name) << "whole strings";
    EXPECT_NE(services::SocketName(u"tollwic", u"kTollwick 0.7"), name) << "class and title stay apart";
    EXPECT_EQ(services::SocketName(u"../../etc", u"/passwd").find('/'), std::string::npos);
    EXPECT_EQ(name.rfind("tollwick-", 0), 0u);
}

}  // namespace
