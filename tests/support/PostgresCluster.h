#pragma once

#include <string>

namespace imex::test {

/// A PostgreSQL server for tests: its files are in a temporary folder, it listens on the loopback address at a port
/// that was free, and it knows one user with a password. A test that runs as root runs it as the user "postgres".
///
/// Every call raises a std::runtime_error where it fails; it says so where PostgreSQL is not installed.
class PostgresCluster {
 public:
  /// Makes and starts one; the call returns when it takes connections. `settings` are options of the server, such as
  /// "-c fsync=on".
  explicit PostgresCluster(std::string settings = "-c fsync=off");

  /// The one that a release() described. It is stopped and removed with the object.
  static PostgresCluster adopted(const std::string& description);

  /// Stops it at once and removes its files, but for one that was released.
  ~PostgresCluster();
  PostgresCluster(PostgresCluster&& other) noexcept;

  /// Stops it as a failing machine would: connections break, nothing is finished.
  void stop();

  /// Starts it again, at the same port.
  void start();

  /// Leaves it running when the object goes, and returns what adopted() needs.
  std::string release();

  int port() const { return m_port; }

  /// "postgresql://imex:o%70en@127.0.0.1:41234/postgres". The password is "open", with one letter encoded.
  std::string url(const std::string& database = "postgres") const;

 private:
  PostgresCluster(std::string folder, int port, std::string settings);

  void initialise() const;
  bool tryToStart() const;
  std::string data() const { return m_folder + "/data"; }

  std::string m_folder; ///< empty where the object owns none
  std::string m_settings;
  int m_port = 0;
};

/// The cluster that all tests of a run share. It is the one that the file named by the environment variable
/// IMEX_POSTGRES describes; without that, one that ends with the process.
const PostgresCluster& sharedPostgres();

} // namespace imex::test
