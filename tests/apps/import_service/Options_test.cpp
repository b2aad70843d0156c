#include "import_service/Options.h"

#include "import_service/ExitCode.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace imex::import_service::test {

using imex::test::TemporaryFolder;
using Texts = std::vector<std::string>;

Options parse(const Texts& arguments) {
  std::vector<const char*> argv{"import-service"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

std::pair<ExitCode, std::string> refusal(const Texts& arguments) {
  try {
    parse(arguments);
    return {ExitCode::stopped, ""};
  } catch (const StartError& error) {
    return {error.code(), error.what()};
  }
}

TEST(ImportServiceOptions, nothingGiven_isTheDefaults) {
  const Options options = parse({});
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.host, "127.0.0.1");
  EXPECT_EQ(options.applicationDirectory, ".");
  EXPECT_EQ(options.store, "sqlite://import-service.db");
  EXPECT_EQ(options.users, Texts{"agent1"});
  EXPECT_EQ(options.output, "");
}

TEST(ImportServiceOptions, everyOption_isTaken) {
  const Options options = parse({"--port", "8080", "--host", "0.0.0.0", "--app-dir=/opt/app", "--store",
                                 "sqlite://:memory:", "--user", "ann", "--user", "bob"});
  EXPECT_EQ(options.port, 8080);
  EXPECT_EQ(options.host, "0.0.0.0");
  EXPECT_EQ(options.applicationDirectory, "/opt/app");
  EXPECT_EQ(options.store, "sqlite://:memory:");
  EXPECT_EQ(options.users, (Texts{"ann", "bob"}));
}

TEST(ImportServiceOptions, aPort_isInDecimalDigits) {
  EXPECT_EQ(parse({"--port", "010"}).port, 10);
  EXPECT_EQ(parse({"--port", "65535"}).port, 65'535);
}

TEST(ImportServiceOptions, help_namesEveryOptionAndExitCode) {
  const std::string help = parse({"--help"}).output;
  for (const char* text : {"--port N", "--host ADDR", "--app-dir DIR", "--store URL", "--user ID", "--config FILE",
                           "--version", "agent1", "sqlite://import-service.db", " 64 ", "66 ", " 69 ", " 74 "})
    EXPECT_NE(help.find(text), std::string::npos) << text;
}

TEST(ImportServiceOptions, version_isTheProgramsNameAndNumber) {
  EXPECT_EQ(parse({"--version"}).output.find("import-service "), 0U);
}

TEST(ImportServiceOptions, wrongUse_isExplained) {
  const std::string hint = "\nTry \"import-service --help\".";
  using Refusal = std::pair<ExitCode, std::string>;
  EXPECT_EQ(refusal({"--port", "65536"}),
            Refusal(ExitCode::usage, "--port: Value 65536 not in range 0 to 65535" + hint));
  for (const char* bad : {"0x1F", " 8", "8 ", "+8", "-1", "8.0", "eight", ""})
    EXPECT_EQ(refusal({"--port", bad}),
              Refusal(ExitCode::usage, "--port: Value " + std::string(bad) + " is no number in decimal digits" + hint));
  EXPECT_EQ(refusal({"--port", std::string(30, '9')}).second,
            "--port: Value " + std::string(30, '9') + " not in range 0 to 65535" + hint);
  EXPECT_EQ(refusal({"--host", ""}), Refusal(ExitCode::usage, "--host: Value is empty" + hint));
  EXPECT_EQ(refusal({"a\x1B[31m\n\xE2\x80\xAE"}),
            Refusal(ExitCode::usage, "The following argument was not expected: a\\u{1B}[31m\\u{A}\\u{202E}" + hint));
  EXPECT_EQ(refusal({"--colour"}),
            Refusal(ExitCode::usage, "The following argument was not expected: --colour" + hint));
  EXPECT_EQ(refusal({"file.txt"}),
            Refusal(ExitCode::usage, "The following argument was not expected: file.txt" + hint));
  EXPECT_EQ(refusal({"--user", "ann", "bob"}),
            Refusal(ExitCode::usage, "The following argument was not expected: bob" + hint));
}

TEST(ImportServiceOptions, aPasswordAtTheWrongPlace_isNotShown) {
  const TemporaryFolder folder;
  const std::string url = "postgresql://ann:secret@db.example/rows";
  const std::string ini = folder.write("service.ini", "[service]\nport = " + url + "\n");
  for (const Texts& arguments :
       {Texts{url}, {"--stor=" + url}, {"--stor", url}, {"--port", url}, {"--port=" + url}, {"--config", ini}}) {
    const std::string message = refusal(arguments).second;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    EXPECT_NE(message.find("postgresql://***@db.example/rows"), std::string::npos) << message;
  }
}

TEST(ImportServiceOptions, theIniFile_setsWhatTheCommandLineLeavesOut) {
  const TemporaryFolder folder;
  const std::string ini = folder.write("service.ini", "[application]\ndirectory = /opt/app\n"
                                                      "[service]\nhost = ::1\nport = 9000\nstore = sqlite://a.db\n"
                                                      "users = ann , bob,,carl\n");
  const Options all = parse({"--config", ini});
  EXPECT_EQ(all.applicationDirectory, "/opt/app");
  EXPECT_EQ(all.host, "::1");
  EXPECT_EQ(all.port, 9000);
  EXPECT_EQ(all.store, "sqlite://a.db");
  EXPECT_EQ(all.users, (Texts{"ann", "bob", "carl"}));
  const Options some = parse({"--config", ini, "--port", "0", "--user", "dora", "--app-dir", ".", "--store",
                              "sqlite://b.db", "--host", "127.0.0.1"});
  EXPECT_EQ(some.applicationDirectory, ".");
  EXPECT_EQ(some.host, "127.0.0.1");
  EXPECT_EQ(some.port, 0);
  EXPECT_EQ(some.store, "sqlite://b.db");
  EXPECT_EQ(some.users, Texts{"dora"});
}

TEST(ImportServiceOptions, anIniFileThatIsWrong_isNamed) {
  const TemporaryFolder folder;
  for (const char* bad : {"65536", "-1", "-0", "80x", "0x1F", ""}) {
    const std::string ini = folder.write("service.ini", "[service]\nport = " + std::string(bad) + "\n");
    EXPECT_EQ(refusal({"--config", ini}),
              std::make_pair(ExitCode::noInput,
                             ini + ": [service] port must be a number from 0 to 65535, not \"" + bad + "\"."));
  }
  const std::string ini = folder.write("service.ini", "[service]\nhost =\n");
  EXPECT_EQ(refusal({"--config", ini}), std::make_pair(ExitCode::noInput, ini + ": [service] host must not be empty."));
  EXPECT_EQ(parse({"--config", ini, "--host", "::1"}).host, "::1");
  const std::string missing = folder / "missing.ini";
  EXPECT_EQ(refusal({"--config", missing}), std::make_pair(ExitCode::noInput, missing + ": File not found"));
}

} // namespace imex::import_service::test
