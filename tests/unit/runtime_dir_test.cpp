// The runtime folder where the copies meet: its checks, the default that follows the settings (in
// the user's home unless a setting names another), and the socket's name in it.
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
    EXPECT_EQ(terminal::PrepareRuntimeDir(dir_), "") << "an existing good folder is accepted again";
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
        const std::string error = terminal::PrepareRuntimeDir(c.dir);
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
    EXPECT_NE(terminal::PrepareRuntimeDir(foreign).find("belongs to user 65534"), std::string::npos);
}

TEST_F(RuntimeDirTest, DefaultFolderFollowsTheSettingsAndStaysInTheHomeFolder) {
    const char* names[] = {"TOLLWICK_RUNTIME_DIR", "XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME"};
    std::string keep[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        keep[i] = had[i] ? value : "";
    }
    struct Case {
        const char* values[4];
        const char* dir;
        const char* origin;
    } cases[] = {
        {{"/a", "/b", "/c", "/home/u"}, "/a", "TOLLWICK_RUNTIME_DIR"},
        {{"", "/b", "/c", "/home/u"}, "/b", "XDG_RUNTIME_DIR"},
        {{nullptr, nullptr, "/c", "/home/u"}, "/c/tollwick", "XDG_STATE_HOME"},
        {{nullptr, nullptr, "relative", "/home/u"}, "/home/u/.local/state/tollwick", "the default in your home folder"},
        {{nullptr, nullptr, nullptr, "/home/u"}, "/home/u/.local/state/tollwick", "the default in your home folder"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            c.values[i] != nullptr ? setenv(names[i], c.values[i], 1) : unsetenv(names[i]);
        }
        const terminal::RuntimeDirChoice choice = terminal::ChooseRuntimeDir();
        EXPECT_EQ(choice.dir, c.dir);
        EXPECT_EQ(choice.origin, c.origin);
    }
    for (int i = 0; i < 4; ++i) {
        had[i] ? setenv(names[i], keep[i].c_str(), 1) : unsetenv(names[i]);
    }
}

TEST_F(RuntimeDirTest, TheDefaultFolderAndItsParentsAreMadePrivateAndTheRefusalNamesTheOrigin) {
    const std::string deep = base_ + "/home/.local/state/tollwick";
    ASSERT_EQ(terminal::PrepareRuntimeDir(deep, "XDG_STATE_HOME"), "");
    struct stat info;
    ASSERT_EQ(stat((base_ + "/home/.local").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(chmod(deep.c_str(), 0755), 0);
    const std::string error = terminal::PrepareRuntimeDir(deep, "XDG_STATE_HOME");
    EXPECT_NE(error.find("(from XDG_STATE_HOME)"), std::string::npos) << error;
}

TEST(RuntimeDirName, FoldsCaseLikeFindWindowAndStaysInsideTheFolder) {
    const std::string name = terminal::SocketName(CLASS, TITLE);
    EXPECT_EQ(terminal::SocketName(u"TOLLWICK", u"tollwick 0.7"), name);
    EXPECT_EQ(terminal::SocketName(u"tollwick", u"TOLLWICK 0.7"), name);
    EXPECT_EQ(terminal::SocketName(u"\u00C9t\u00C9", u""), terminal::SocketName(u"\u00E9t\u00E9", u""));
    EXPECT_NE(terminal::SocketName(u"tollwick", u"Tollwick 0.7 "), name) << "whole strings";
    EXPECT_NE(terminal::SocketName(u"tollwic", u"kTollwick 0.7"), name) << "class and title stay apart";
    EXPECT_EQ(terminal::SocketName(u"../../etc", u"/passwd").find('/'), std::string::npos);
    EXPECT_EQ(name.rfind("tollwick-", 0), 0u);
}

}  // namespace
