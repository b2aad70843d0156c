#include "support/PostgresCluster.h"

#include "support/Process.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace imex::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrograms = "/usr/lib/postgresql";
constexpr const char* kRunUser = "/usr/sbin/runuser";
constexpr const char* kServerUser = "postgres";

/// A port may be taken between the look for a free one and the server's start.
constexpr int kPortsToTry = 5;

bool isRoot() {
  return geteuid() == 0;
}

/// The folder of the newest version's programs.
std::string programFolder() {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ignored;
  for (const fs::directory_entry& version : fs::directory_iterator(kPrograms, ignored))
    if (fs::exists(version.path() / "bin/initdb"))
      found.emplace_back(std::atoi(version.path().filename().c_str()), (version.path() / "bin").string());
  if (found.empty())
    throw std::runtime_error(std::string("PostgreSQL is not installed: there is no initdb below ") + kPrograms +
                             ". Install the package postgresql.");
  return std::max_element(found.begin(), found.end())->second;
}

Ended runServerProgram(const std::string& name, std::vector<std::string> arguments) {
  const std::string program = programFolder() + '/' + name;
  if (!isRoot())
    return run(program, arguments);
  arguments.insert(arguments.begin(), {"-u", kServerUser, "--", program});
  return run(kRunUser, arguments);
}

void requireSuccess(const Ended& ended, const std::string& what) {
  if (ended.status != 0)
    throw std::runtime_error(what + " failed: " + ended.out + ended.err);
}

void giveToServer(const std::string& path) {
  if (!isRoot())
    return;
  const passwd* user = getpwnam(kServerUser);
  if (user == nullptr || chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
    throw std::runtime_error("PostgreSQL is not installed: the user postgres does not exist. Install the package "
                             "postgresql.");
}

std::string newFolder() {
  std::string pattern = (fs::temp_directory_path() / "imex-postgres-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("no temporary folder: " + pattern);
  return pattern;
}

int freePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool isBound = bind(probe, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(probe);
  if (!isBound)
    throw std::runtime_error("no free port");
  return ntohs(address.sin_port);
}

} // namespace

PostgresCluster::PostgresCluster(std::string settings) : PostgresCluster(newFolder(), 0, std::move(settings)) {
  initialise();
  for (int i = 0; i < kPortsToTry; ++i) {
    m_port = freePort();
    if (tryToStart())
      return;
  }
  throw std::runtime_error("PostgreSQL does not start: " + readFile(m_folder + "/log"));
}

PostgresCluster::PostgresCluster(std::string folder, int port, std::string settings)
    : m_folder(std::move(folder)), m_settings(std::move(settings)), m_port(port) {}

PostgresCluster::PostgresCluster(PostgresCluster&& other) noexcept
    : m_folder(std::exchange(other.m_folder, {})), m_settings(std::move(other.m_settings)), m_port(other.m_port) {}

PostgresCluster::~PostgresCluster() {
  if (m_folder.empty())
    return;
  try {
    stop();
  } catch (const std::exception&) { // it was stopped already, or never came up
  }
  std::error_code ignored;
  fs::remove_all(m_folder, ignored);
}

PostgresCluster PostgresCluster::adopted(const std::string& description) {
  std::istringstream text(description);
  std::string folder;
  std::string settings;
  int port = 0;
  if (!(text >> port >> folder) || !std::getline(text >> std::ws, settings))
    throw std::runtime_error("this describes no PostgreSQL server: " + description);
  return {folder, port, settings};
}

std::string PostgresCluster::release() {
  return std::to_string(m_port) + '\n' + std::exchange(m_folder, {}) + '\n' + m_settings + '\n';
}

void PostgresCluster::initialise() const {
  const std::string passwordFile = m_folder + "/password";
  std::ofstream(passwordFile) << "open\n";
  giveToServer(m_folder);
  giveToServer(passwordFile);
  requireSuccess(runServerProgram("initdb", {"-D", data(), "-U", "imex", "--pwfile", passwordFile, "-A",
                                             "scram-sha-256", "-E", "UTF8", "--locale", "C", "--no-sync"}),
                 "initdb");
}

bool PostgresCluster::tryToStart() const {
  const std::string options = "-p " + std::to_string(m_port) +
                              " -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c max_connections=200 " +
                              m_settings;
  return runServerProgram("pg_ctl", {"start", "-w", "-D", data(), "-l", m_folder + "/log", "-o", options}).status == 0;
}

void PostgresCluster::start() {
  if (!tryToStart())
    throw std::runtime_error("PostgreSQL does not start: " + readFile(m_folder + "/log"));
}

void PostgresCluster::stop() {
  requireSuccess(runServerProgram("pg_ctl", {"stop", "-w", "-m", "immediate", "-D", data()}), "pg_ctl stop");
}

std::string PostgresCluster::url(const std::string& database) const {
  return "postgresql://imex:o%70en@127.0.0.1:" + std::to_string(m_port) + '/' + database;
}

namespace {

/// Leaves a cluster that it does not own as it is.
class Shared {
 public:
  Shared() {
    const char* file = std::getenv("IMEX_POSTGRES");
    m_isOwn = file == nullptr || !fs::exists(file);
    m_cluster.emplace(m_isOwn ? PostgresCluster() : PostgresCluster::adopted(readFile(file)));
  }
  ~Shared() {
    if (!m_isOwn)
      m_cluster->release();
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  const PostgresCluster& cluster() const { return *m_cluster; }

 private:
  bool m_isOwn = true;
  std::optional<PostgresCluster> m_cluster;
};

} // namespace

const PostgresCluster& sharedPostgres() {
  static const Shared shared;
  return shared.cluster();
}

} // namespace imex::test
