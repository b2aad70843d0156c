#include "runtime/address.h"

#include <gtest/gtest.h>

namespace imex {
namespace {

struct Shown {
  std::string_view address;
  std::string_view shown;
};

TEST(ShownAddress, withoutAPassword_isTheAddress) {
  for (const std::string_view address :
       {"", "https://service.example/secured", "http://127.0.0.1:8080/a b/\xC3\xBC", "http://[::1]:8080/secured",
        "HTTP://host:/", "service", "host:8080/secured", "https//host/x", "://host", "http://[::1",
        "file:///etc/passwd", "postgresql://one:5432,two:5433/rows", "http:", "/data/import.txt", "http://host/\r\n"})
    EXPECT_EQ(shownAddress(address), address);
}

TEST(ShownAddress, whateverMayBeAPassword_isHidden) {
  constexpr Shown kShown[] = {
      {"https://user:secret@host/x", "https://***@host/x"},
      {"https://secret@host", "https://***@host"},
      {"postgresql://ann:secret@h:1/d?sslmode=require", "postgresql://***@h:1/d?***"},
      // What stands behind the scheme need not be well formed, nor the scheme.
      {"https//user:secret@host/x", "***@host/x"},
      {"https:/user:secret@host/x", "***@host/x"},
      {"https:user:secret@host/x", "***@host/x"},
      {"user:secret@host", "***@host"},
      {"ftp://user:secret@host/", "ftp://***@host/"},
      {" https://user:secret@host/", "***@host/"},
      {"https://https://user:secret@host/", "https://***@host/"},
      // Characters that a password should not have.
      {"http://u:p/w@host/", "http://***@host/"},
      {"http://u:p?w@host/", "http://***@host/"},
      {"http://u:p#w@host/", "http://***@host/"},
      {"http://u:p@w@host/", "http://***@host/"},
      {"http://u:p://w@host/", "http://***@host/"},
      {"u:p://w@host/", "***@host/"},
      {"http://u:p\\w@host/", "http://***@host/"},
      {"http://u:p\"w\n@host/", "http://***@host/"},
      {"http://us%40er:secret@host/", "http://***@host/"},
      {"http://user:secret%40host/", "http://***@host/"},
      {"http://user:secret@", "http://***@"},
      {"@", "***@"},
      {"http://user:secret@[::1]:80/x", "http://***@[::1]:80/x"},
      // More than a password is hidden, rather than less.
      {"https://host/a@b", "https://***@b"},
      // No "@" at all: the host was forgotten.
      {"http://user:secret", "http://user:***"},
      {"http://user:secret/x", "http://user:***"},
      {"http://user:1secret/x", "http://user:***"},
      {"user:secret", "user:***"},
      {"https//user:secret/x", "https//user:***"},
      {"http://host:80:secret", "http://host:***"},
      // What a service may take as a key.
      {"https://host/x?key", "https://host/x?***"},
      {"https://host/x?user=ann&password=secret", "https://host/x?***"},
      {"https://host/x?mail=a@b&password=secret", "https://***@b&***"},
      {"https://host/x;session=secret", "https://host/x;session=***"},
      {"https://host/x#secret", "https://host/x#***"},
      {"https://host:80?secret", "https://host:80?***"},
      {"https://host?", "https://host?"},
  };
  for (const Shown& row : kShown)
    EXPECT_EQ(shownAddress(row.address), row.shown) << row.address;
}

TEST(Hide, everyOccurrence_isReplacedOnce) {
  std::string text = "secret, secretsecret and *";
  hide(text, "secret");
  EXPECT_EQ(text, "***, ****** and *");
  hide(text, "*", "a*b");
  EXPECT_EQ(text, "a*ba*ba*b, a*ba*ba*ba*ba*ba*b and a*b");
}

} // namespace
} // namespace imex
