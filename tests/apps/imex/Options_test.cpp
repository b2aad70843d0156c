#include "Options.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace imex::test {
namespace {

using cli::Options;

/// Parses a command line and keeps what it prints.
struct Parsed {
  explicit Parsed(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "imex");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const cli::ParsedOptions parsed = cli::parseOptions(static_cast<int>(arguments.size()), arguments.data());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    options = parsed.options;
    status = parsed.exitStatus;
  }

  Options options;
  std::optional<int> status;
  std::string out;
  std::string err;
};

TEST(Options, importTakesEverythingInAnyCase) {
  const Parsed parsed({"import",
                       "/data/a.txt",
                       "--type",
                       "customer",
                       "--origin",
                       "Agent",
                       "--delimiter",
                       "pipe",
                       "--road",
                       "Instant",
                       "--allow-warnings",
                       "--truncate",
                       "--central",
                       "--app-dir",
                       "/app/",
                       "--secured",
                       "http://s/",
                       "--unsecured",
                       "http://u/",
                       "--timeout",
                       "1500",
                       "--proxy-port",
                       "3128",
                       "--user",
                       "Ann",
                       "--user-id",
                       "a1",
                       "--trace",
                       "/tmp/t.log",
                       "--json",
                       "--yes"});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  const Options& o = parsed.options;
  EXPECT_EQ(cli::Command::importFile, o.command);
  EXPECT_EQ("/data/a.txt", o.file);
  EXPECT_EQ("CUSTOMER", o.dataType);
  EXPECT_EQ("AGENT", o.dataOrigin);
  EXPECT_EQ("PIPE", o.delimiter);
  EXPECT_EQ(Road::instant, o.road);
  EXPECT_TRUE(o.allowWarnings && o.truncate && o.central && o.asJson && o.answersYes);
  EXPECT_EQ("/app", o.applicationDirectory);
  EXPECT_EQ("http://s/", o.securedAddress);
  EXPECT_EQ("http://u/", o.unsecuredAddress);
  EXPECT_EQ(1500, o.timeout);
  EXPECT_EQ("3128", o.proxyPort);
  EXPECT_EQ("Ann", o.userName);
  EXPECT_EQ("a1", o.userId);
  EXPECT_EQ("/tmp/t.log", o.traceFile);
}

TEST(Options, defaultsAreTabSendAndNothingAllowed) {
  const Parsed parsed(
      {"import", "a.txt", "--type", "PRODUCT", "--origin", "AGENT", "--app-dir", "/app", "--secured", "http://s/"});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  const Options& o = parsed.options;
  EXPECT_EQ((std::filesystem::current_path() / "a.txt").string(), o.file);
  EXPECT_EQ("TAB", o.delimiter);
  EXPECT_EQ(Road::send, o.road);
  EXPECT_FALSE(o.allowWarnings || o.truncate || o.central || o.asJson || o.answersYes);
  EXPECT_EQ(0, o.timeout);
  EXPECT_EQ("", o.proxyPort);
  EXPECT_EQ("", o.traceFile);
}

TEST(Options, iniFileGivesWhatTheCommandLineLeavesOut) {
  const TemporaryFolder folder;
  const std::string ini = folder.write("imex.ini", "[application]\ndirectory = /ini\n[service]\nsecured = http://ini/\n"
                                                   "unsecured = http://ini/u\ntimeout = 7\nproxyPort = 8\n"
                                                   "[user]\nname = Ini Name\nid = ini\n[trace]\nfile = /ini.log\n");
  const Parsed parsed({"--config", ini.c_str(), "formats", "--secured", "http://line/", "--timeout", "9"});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  EXPECT_EQ("/ini", parsed.options.applicationDirectory);
  EXPECT_EQ("http://line/", parsed.options.securedAddress);
  EXPECT_EQ("http://ini/u", parsed.options.unsecuredAddress);
  EXPECT_EQ(9, parsed.options.timeout);
  EXPECT_EQ("8", parsed.options.proxyPort);
  EXPECT_EQ("Ini Name", parsed.options.userName);
  EXPECT_EQ("ini", parsed.options.userId);
  EXPECT_EQ("/ini.log", parsed.options.traceFile);
}

TEST(Options, helpAndVersionEndWell) {
  EXPECT_EQ(0, Parsed({"--help"}).status);
  const Parsed version({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_TRUE(version.out.starts_with("imex ")) << version.out;
}

struct WrongUse {
  std::vector<const char*> arguments;
  std::string message;
};

TEST(Options, wrongUse_isSaidInOneSentence) {
  const std::vector<WrongUse> cases = {
      {{"import", "a", "--type", "CUSTOMER", "--origin", "AGENT", "--secured", "http://s/"},
       "no application directory: give --app-dir, or [application] directory in the --config file"},
      {{"import", "a", "--type", "CUSTOMER", "--origin", "AGENT", "--app-dir", "/a"},
       "no address: give --secured, or [service] secured in the --config file"},
      {{"import", "a", "--type", "BALLASTS", "--origin", "HALVIK", "--app-dir", "/a", "--secured", "http://s/"},
       "no address for ballasts: give --unsecured, or [service] unsecured in the --config file"},
      {{"formats", "--app-dir", "/a", "--timeout", "soon"},
       "the time-out must be a number of milliseconds from 0 to 2147483647, not \"soon\""},
      {{"formats", "--app-dir", "/a", "--timeout=-1"},
       "the time-out must be a number of milliseconds from 0 to 2147483647, not \"-1\""},
      {{"formats", "--app-dir", "/a", "--timeout", "2147483648"},
       "the time-out must be a number of milliseconds from 0 to 2147483647, not \"2147483648\""},
      {{"formats", "--app-dir", "/a", "--timeout", ""},
       "the time-out must be a number of milliseconds from 0 to 2147483647, not \"\""},
      {{"formats", "--app-dir", "/a", "--proxy-port", "0"},
       "the proxy port must be a number from 1 to 65535, not \"0\""},
      {{"formats", "--app-dir", "/a", "--proxy-port", "65536"},
       "the proxy port must be a number from 1 to 65535, not \"65536\""},
      {{"formats", "--app-dir", "/a", "--proxy-port", "http://user:secret@proxy:80"},
       "the proxy port must be a number from 1 to 65535, not \"http://***@proxy:80\""},
      {{"formats", "--app-dir", "/a", "--timeout", "http://user:secret@host/"},
       "the time-out must be a number of milliseconds from 0 to 2147483647, not \"http://***@host/\""},
      {{"formats", "http://user:secret@host/"}, "The following argument was not expected: http://***@host/"},
      {{"formats", "--secret=http://user:secret@host/"},
       "The following argument was not expected: --secret=http://***@host/"},
      {{"formats", "--app-dir", "/a", "--config", ""}, "--config needs the name of a file"},
      {{"formats", "--app-dir", "/a", "--config"}, "--config needs a value"},
      {{"check", "", "--type", "CUSTOMER", "--origin", "AGENT", "--app-dir", "/a"},
       "FILE must be the name of a file, not \"\""},
      {{"check", "a", "--type", "CUSTOMER", "--origin", "AGENT", "--app-dir", "/a", "--delimiter", "comma"},
       "the delimiter is tab or pipe, not \"comma\""},
      {{"import", "a", "--type", "CUSTOMER", "--origin", "AGENT", "--app-dir", "/a", "--secured", "u", "--road", "x"},
       "the road is send or instant, not \"x\""},
  };
  for (const WrongUse& use : cases) {
    const Parsed parsed(use.arguments);
    EXPECT_EQ(64, parsed.status);
    EXPECT_EQ("imex: " + use.message + "\nTry \"imex --help\".\n", parsed.err);
  }
}

TEST(Options, numbersAreDecimalDigitsAlone) {
  for (const char* text : {"0.4", "1.5", "1e3", "$5", "1,000", " 1", "1 ", "+1", "-0", "0x10", "\u0661"}) {
    for (const char* option : {"--timeout", "--proxy-port"})
      EXPECT_EQ(64, Parsed({"formats", "--app-dir", "/a", option, text}).status) << option << ' ' << text;
  }
}

TEST(Options, emptyPort_takesBackThatOfTheIniFile) {
  const TemporaryFolder folder;
  const std::string ini = folder.write("imex.ini", "[service]\nproxyPort = 8\n");
  const Parsed parsed({"formats", "--app-dir", "/a", "--config", ini.c_str(), "--proxy-port", ""});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  EXPECT_EQ("", parsed.options.proxyPort);
}

TEST(Options, unknownWordsAndMissingOnes_areWrongUse) {
  EXPECT_EQ(64, Parsed({}).status);
  EXPECT_EQ(64, Parsed({"export"}).status);
  EXPECT_EQ(64, Parsed({"formats", "--colour"}).status);
  EXPECT_EQ(64, Parsed({"check", "a", "--type", "CUSTOMER"}).status);
}

TEST(Options, limitsOfTimeoutAndPort_areTaken) {
  const Parsed parsed({"formats", "--app-dir", "/a", "--timeout", "2147483647", "--proxy-port", "65535"});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  EXPECT_EQ(2147483647, parsed.options.timeout);
  EXPECT_EQ("65535", parsed.options.proxyPort);
}

TEST(Options, missingIniFile_isNamed) {
  const Parsed parsed({"--config", "/none/imex.ini", "formats"});
  EXPECT_EQ(66, parsed.status);
  EXPECT_EQ("imex: /none/imex.ini: Path not found\n", parsed.err);
}

TEST(Options, badIniFile_namesTheLine) {
  const TemporaryFolder folder;
  const std::string ini = folder.write("bad.ini", "[service]\nsecured http://s/\n");
  const Parsed parsed({"--config", ini.c_str(), "formats"});
  EXPECT_EQ(66, parsed.status);
  EXPECT_EQ("imex: " + ini + ", line 2: neither a [section] nor a key = value\n", parsed.err);
}

TEST(Options, badNumberInTheIniFile_namesTheFileAndTheKey) {
  const TemporaryFolder folder;
  const struct {
    const char* setting;
    const char* message;
  } cases[] = {
      {"timeout = 1.5", "timeout must be a number of milliseconds from 0 to 2147483647, not \"1.5\""},
      {"proxyPort = 65536", "proxyPort must be a number from 1 to 65535, not \"65536\""},
  };
  for (const auto& [setting, message] : cases) {
    const std::string ini = folder.write("bad.ini", std::string("[service]\n") + setting + "\n");
    const Parsed parsed({"--config", ini.c_str(), "formats", "--app-dir", "/a"});
    EXPECT_EQ(66, parsed.status);
    EXPECT_EQ("imex: " + ini + ": [service] " + message + "\n", parsed.err);
  }
}

TEST(Options, emptyNumberInTheIniFile_isNone) {
  const TemporaryFolder folder;
  const std::string ini = folder.write("imex.ini", "[service]\ntimeout =\nproxyPort =\n");
  const Parsed parsed({"--config", ini.c_str(), "formats", "--app-dir", "/a"});
  ASSERT_EQ(std::nullopt, parsed.status) << parsed.err;
  EXPECT_EQ(0, parsed.options.timeout);
  EXPECT_EQ("", parsed.options.proxyPort);
}

} // namespace
} // namespace imex::test
