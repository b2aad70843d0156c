#include "desk/DeskSettings.h"

#include "support/TemporaryFolder.h"
#include "support/raised.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace imex::desk::test {

namespace {

using imex::test::raised;
using imex::test::TemporaryFolder;

class DeskSettingsTest : public testing::Test {
 protected:
  DeskSettings settings(const std::string& given = {}) const { return {folder / "a/b/desk.ini", given, "/sample"}; }

  DeskSettings loaded(std::string_view text, const std::string& given = {}) const {
    folder.write("a/b/desk.ini", text);
    DeskSettings result = settings(given);
    result.load();
    return result;
  }

  std::filesystem::perms permissions() const { return std::filesystem::status(folder / "a/b/desk.ini").permissions(); }

  TemporaryFolder folder;
};

const SettingValues kValues{"https://service.example/secured",
                            "http://service.example/unsecured",
                            2147483647,
                            "8080",
                            " Zo\xC3\xAB \"Z\" ",
                            "agent; 7",
                            true};

TEST_F(DeskSettingsTest, defaults) {
  setenv("LOGNAME", "ann", 1);
  const DeskSettings made = settings();
  EXPECT_EQ((SettingValues{"", "", 30000, "", "ann", "ann", false}), made.values());
  EXPECT_EQ("/sample", made.path());
  EXPECT_EQ("/sample", made.installationDirectory());
  EXPECT_EQ("Corvana", made.displayName());
  EXPECT_EQ("", made.traceFile());
}

TEST_F(DeskSettingsTest, whatIsSavedIsLoaded) {
  settings().save(kValues); // the folders are made
  DeskSettings again = settings();
  again.load();
  EXPECT_EQ(kValues, again.values());
}

TEST_F(DeskSettingsTest, savingTakesEffectAtOnce) {
  DeskSettings made = settings();
  made.save(kValues);
  EXPECT_EQ("https://service.example/secured", made.securedAddress());
  EXPECT_EQ("http://service.example/unsecured", made.unsecuredAddress());
  EXPECT_EQ(2147483647, made.timeout());
  EXPECT_EQ("8080", made.proxyPort());
  EXPECT_EQ(" Zo\xC3\xAB \"Z\" ", made.name());
  EXPECT_EQ("agent; 7", made.id());
}

TEST_F(DeskSettingsTest, savingKeepsWhatIsNotOfTheDialog) {
  DeskSettings made =
      loaded("; mine\n[application]\ndirectory = /opt/corvana\ntitle = Our Corvana\n[other]\nkey = 1\n");
  made.save(kValues);
  EXPECT_TRUE(
      folder.read("a/b/desk.ini")
          .starts_with("; mine\n[application]\ndirectory = /opt/corvana\ntitle = Our Corvana\n[other]\nkey = 1\n"));
  made.load();
  EXPECT_EQ("Our Corvana", made.displayName());
  EXPECT_EQ("/opt/corvana", made.path());
}

TEST_F(DeskSettingsTest, savingKeepsTheTextOfAWindows1252File) {
  DeskSettings made = loaded("[application]\ntitle = Caf\xE9\n");
  made.save(kValues);
  made.load();
  EXPECT_EQ("Caf\xC3\xA9", made.displayName());
  EXPECT_EQ(kValues, made.values());
}

/// An address may hold a password.
TEST_F(DeskSettingsTest, newFileIsForTheUserAloneAndAnOldOneKeepsItsPermissions) {
  using std::filesystem::perms;
  DeskSettings made = settings();
  made.save(kValues);
  EXPECT_EQ(perms::owner_read | perms::owner_write, permissions());
  std::filesystem::permissions(folder / "a/b/desk.ini", perms::group_read, std::filesystem::perm_options::add);
  made.save(kValues);
  EXPECT_EQ(perms::owner_read | perms::owner_write | perms::group_read, permissions());
}

TEST_F(DeskSettingsTest, failedSaveNamesTheFileAndChangesNothing) {
  folder.write("a", "a file where the folder should be");
  DeskSettings made = settings();
  const SettingValues before = made.values();
  const std::optional<RuntimeError> error = raised([&] { made.save(kValues); });
  ASSERT_TRUE(error);
  EXPECT_EQ(57, error->number());
  EXPECT_EQ("The settings could not be saved to " + (folder / "a/b/desk.ini") + ": The folder cannot be made",
            error->description());
  EXPECT_EQ(before, made.values());
  EXPECT_EQ("a file where the folder should be", folder.read("a"));
}

TEST_F(DeskSettingsTest, wrongValueIsNamedAndNothingIsTaken) {
  DeskSettings made = loaded("[user]\nname = Ann\n");
  for (const auto& [line, message] :
       {std::pair{"secured = ftp://host/", "secured = ftp://host/. Must be a web address that begins with http:// or "
                                           "https://"},
        {"unsecured = host", "unsecured = host. Must be a web address that begins with http:// or https://"},
        {"secured = ftp://user:secret@host/", "secured = ftp://***@host/. Must be a web address that begins with "
                                              "http:// or https://"},
        {"unsecured = https//user:sec/ret@host/", "unsecured = ***@host/. Must be a web address that begins with "
                                                  "http:// or https://"},
        {"timeout = http://user:secret@host", "timeout = http://***@host. Must be a number from 0 to 2147483647"},
        {"proxyPort = user:secret@host:80", "proxyPort = ***@host:80. Must be a number from 1 to 65535, or empty"},
        {"timeout = soon", "timeout = soon. Must be a number from 0 to 2147483647"},
        {"proxyPort = 70000", "proxyPort = 70000. Must be a number from 1 to 65535, or empty"}}) {
    folder.write("a/b/desk.ini", std::string("[user]\nname = Bo\n[service]\n") + line + "\n");
    const std::optional<RuntimeError> error = raised([&] { made.load(); });
    ASSERT_TRUE(error) << line;
    EXPECT_EQ(5, error->number());
    EXPECT_EQ((folder / "a/b/desk.ini") + ": [service] " + message, error->description());
    EXPECT_EQ("Ann", made.name());
  }
}

TEST_F(DeskSettingsTest, givenDirectoryStandsOverTheFiles) {
  EXPECT_EQ("/given", loaded("[application]\ndirectory = /opt/corvana/\n", "/given").path());
  EXPECT_EQ("/opt/corvana", loaded("[application]\ndirectory = /opt/corvana/\n").path());
}

TEST_F(DeskSettingsTest, centralServer) {
  for (const char* yes : {"true", "True", "1"})
    EXPECT_TRUE(loaded(std::string("[server]\ncentral = ") + yes).values().isCentralServer) << yes;
  for (const char* no : {"false", "0", "", "yes"})
    EXPECT_FALSE(loaded(std::string("[server]\ncentral = ") + no).values().isCentralServer) << no;
}

TEST_F(DeskSettingsTest, localServiceStandsInForAddressesThatAreNotSet) {
  DeskSettings made = loaded("[service]\nproxyPort = 8080\n");
  made.useLocalService(ServiceAddresses{"http://127.0.0.1:9/secured", "http://127.0.0.1:9/unsecured"});
  EXPECT_EQ("http://127.0.0.1:9/secured", made.securedAddress());
  EXPECT_EQ("http://127.0.0.1:9/unsecured", made.unsecuredAddress());
  EXPECT_EQ("", made.proxyPort());

  made.save(kValues);
  EXPECT_EQ("https://service.example/secured", made.securedAddress());
  EXPECT_EQ("8080", made.proxyPort());

  made.save(SettingValues{});
  EXPECT_EQ("http://127.0.0.1:9/secured", made.securedAddress());
  made.useLocalService(std::nullopt);
  EXPECT_EQ("", made.securedAddress());
  EXPECT_EQ("", made.unsecuredAddress());
}

} // namespace

} // namespace imex::desk::test
