#include "platform/soap/CurlTransport.h"

#include "platform/soap/PugiSoapEnvelope.h"
#include "platform/soap/TlsStream.h"
#include "platform/soap/failure.h"
#include "platform/soap/watchedCurl.h"
#include "support/FaultyServer.h"
#include "support/TemporaryFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace imex::platform {
namespace {

using test::Certificate;
using test::failure;
using test::FaultyServer;
using test::TemporaryFolder;
using Answer = FaultyServer::Answer;

constexpr std::string_view kMessage = "<message>Zo\xC3\xAB\r\n</message>";
constexpr std::string_view kAnswer =
    R"(<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><r><p>yes</p></r>)"
    "</s:Body></s:Envelope>";

Answer goodAnswer() {
  return FaultyServer::ok(std::string(kAnswer));
}

/// Sends the message to `address` and returns the answer.
std::string exchange(const std::string& address, HttpOptions options = {}, std::int32_t timeout = 0) {
  CurlTransport transport(std::move(options));
  transport.NoProxy();
  transport.Timeout(timeout);
  transport.SOAPAction("urn:x");
  transport.send(address, kMessage);
  return transport.Receive("UTF-8");
}

std::string exchange(const FaultyServer& server) {
  return exchange(server.address("/secured"));
}

/// The error of one exchange with a server that gives this answer, its address replaced by "ADDRESS".
std::string failureOf(const Answer& answer, HttpOptions options = {}, std::int32_t timeout = 0) {
  const FaultyServer server(answer);
  const std::string address = server.address("/secured");
  std::string text = failure([&] { exchange(address, std::move(options), timeout); });
  const std::size_t at = text.find(address);
  return at == std::string::npos ? text : text.replace(at, address.size(), "ADDRESS");
}

void setEverywhere(const std::string& proxy) {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ASSERT_EQ(::setenv(name, proxy.c_str(), 1), 0);
}

// --- What is sent ---------------------------------------------------------------------------------------------------

TEST(CurlTransport, message_isPostedAsItIs) {
  const FaultyServer server(goodAnswer());
  EXPECT_EQ(exchange(server), kAnswer);

  const std::vector<FaultyServer::Request> requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  const FaultyServer::Request& request = requests[0];
  EXPECT_EQ(request.body, kMessage);
  EXPECT_EQ(request.line, "POST /secured HTTP/1.1");
  EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(request.header("Content-Length"), std::to_string(kMessage.size()));
  EXPECT_EQ(request.header("SOAPAction"), "\"urn:x\"");
  EXPECT_EQ(request.header("Expect"), std::nullopt);
  EXPECT_EQ(request.header("Transfer-Encoding"), std::nullopt);
}

TEST(CurlTransport, largeMessage_goesOutAtOnceAndWhole) {
  const FaultyServer server(goodAnswer());
  const std::string message(3'000'000, 'x');
  CurlTransport transport;
  transport.send(server.address(), message);
  const FaultyServer::Request request = server.requests().at(0);
  EXPECT_EQ(request.body, message);
  EXPECT_EQ(request.header("Expect"), std::nullopt);
}

TEST(CurlTransport, messageWithoutAction_hasAnEmptyQuotedOne) {
  const FaultyServer server(goodAnswer());
  CurlTransport().send(server.address(), "");
  EXPECT_EQ(server.requests().at(0).header("SOAPAction"), "\"\"");
  EXPECT_EQ(server.requests().at(0).header("Content-Length"), "0");
}

TEST(CurlTransport, actionThatWouldBreakTheHeader_isRefused) {
  CurlTransport transport;
  for (const std::string_view action : {"a\r\nX: y", "a\n", "a\"b", "\x7F"})
    EXPECT_EQ(failure([&] { transport.SOAPAction(action); }), "5 CurlTransport: Invalid procedure call or argument");
}

TEST(CurlTransport, aMessageInParts_arrivesAsOne) {
  FaultyServer server(goodAnswer());
  CurlTransport transport;
  // Around the sizes of the library's buffers, so that parts end inside of them, at their ends and behind.
  for (const std::size_t size : {1UL, 65535UL, 65536UL, 65537UL, 262143UL, 262144UL, 262145UL, 1000000UL}) {
    const std::string large(size, 'x');
    const std::vector<std::string_view> parts = {"first", "", large, "between", large, ""};
    transport.sendParts(server.address(), parts);
    EXPECT_EQ(server.requests().back().body, "first" + large + "between" + large);
    EXPECT_EQ(transport.Receive("UTF-8"), kAnswer);
  }
}

TEST(CurlTransport, anAnswerThatWasTaken_isGone) {
  FaultyServer server(goodAnswer());
  CurlTransport transport;
  EXPECT_EQ(failure([&] { transport.takeAnswer("UTF-8"); }), "5 CurlTransport: Invalid procedure call or argument");
  transport.send(server.address(), "1");
  EXPECT_EQ(failure([&] { transport.takeAnswer("UTF-16"); }), "5 CurlTransport: Invalid procedure call or argument");
  EXPECT_EQ(transport.takeAnswer("UTF-8"), kAnswer);
  EXPECT_EQ(failure([&] { transport.Receive("UTF-8"); }), "5 CurlTransport: Invalid procedure call or argument");
}

TEST(CurlTransport, oneTransport_servesSeveralExchanges) {
  FaultyServer server(goodAnswer());
  server.answerWith({goodAnswer(), FaultyServer::page(404, "gone"), FaultyServer::ok("second")});
  CurlTransport transport;
  transport.send(server.address("/a"), "1");
  EXPECT_EQ(transport.Receive("UTF-8"), kAnswer);
  EXPECT_EQ(transport.Receive("utf-8"), kAnswer);
  EXPECT_THROW(transport.send(server.address("/b"), "2"), RuntimeError);
  EXPECT_EQ(failure([&] { transport.Receive("UTF-8"); }), "5 CurlTransport: Invalid procedure call or argument");
  transport.send(server.address("/c"), "3");
  EXPECT_EQ(transport.Receive("UTF-8"), "second");
  EXPECT_EQ(server.requests().at(2).body, "3");
}

TEST(CurlTransport, receive_needsAnAnswerAndKnowsUtf8Alone) {
  const FaultyServer server(goodAnswer());
  CurlTransport transport;
  EXPECT_EQ(failure([&] { transport.Receive("UTF-8"); }), "5 CurlTransport: Invalid procedure call or argument");
  transport.send(server.address(), "");
  EXPECT_EQ(failure([&] { transport.Receive("UTF-16"); }), "5 CurlTransport: Invalid procedure call or argument");
}

TEST(CurlTransport, negativeTimeout_isRefused) {
  EXPECT_EQ(failure([] { CurlTransport().Timeout(-1); }), "5 CurlTransport: Invalid procedure call or argument");
}

// --- What comes back ------------------------------------------------------------------------------------------------

TEST(CurlTransport, answer_arrivesWholeHoweverItIsFramed) {
  for (const auto framing : {Answer::Framing::length, Answer::Framing::chunked, Answer::Framing::none}) {
    for (const bool isDripped : {false, true}) {
      Answer answer = goodAnswer();
      answer.framing = framing;
      answer.isDripped = isDripped;
      EXPECT_EQ(exchange(FaultyServer(answer)), kAnswer);
    }
  }
}

TEST(CurlTransport, heldAnswer_arrivesAfterItsRelease) {
  Answer answer = goodAnswer();
  answer.holdAfter = answer.bytes().size() - 10;
  FaultyServer server(answer);
  std::string received;
  std::thread client([&] { received = exchange(server); });
  server.waitForRequests(1);
  server.release();
  client.join();
  EXPECT_EQ(received, kAnswer);
}

TEST(CurlTransport, everyStatusOfSuccess_handsItsBodyOut) {
  for (const int status : {200, 201, 202, 299}) {
    Answer answer = goodAnswer();
    answer.status = status;
    EXPECT_EQ(exchange(FaultyServer(answer)), kAnswer);
  }
}

TEST(CurlTransport, pageWithSuccess_isHandedOut) {
  EXPECT_EQ(exchange(FaultyServer(FaultyServer::page(200, "<html/>"))), "<html/>");
  EXPECT_EQ(exchange(FaultyServer(FaultyServer::page(200, ""))), "");
}

TEST(CurlTransport, bodyInAnotherEncoding_arrivesInUtf8) {
  Answer answer = goodAnswer();
  answer.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>caf\xE9";
  for (const std::string_view type : {"text/xml; charset=ISO-8859-1", "text/xml;charset=\"iso-8859-1\"",
                                      "text/xml; a=b; Charset=windows-1252 ; c=d"}) {
    answer.contentType = type;
    EXPECT_EQ(exchange(FaultyServer(answer)), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>café") << type;
  }
}

TEST(CurlTransport, bodyInUtf16_arrivesInUtf8) {
  Answer answer = goodAnswer();
  answer.contentType = "text/xml; charset=utf-16";
  answer.body = std::string("\xFF\xFEo\0k\0", 6);
  EXPECT_EQ(exchange(FaultyServer(answer)), "\xEF\xBB\xBFok");
  answer.body = std::string("\xFE\xFF\0o\0k", 6);
  EXPECT_EQ(exchange(FaultyServer(answer)), "\xEF\xBB\xBFok");
  answer.body.pop_back();
  EXPECT_EQ(failureOf(answer).substr(0, 5), "1005 ");
}

TEST(CurlTransport, bodyWithoutAKnownEncoding_arrivesAsItIs) {
  Answer answer = goodAnswer();
  answer.body = "caf\xE9";
  for (const std::string_view type : {"", "text/xml", "text/xml;", "text/xml; charset=", "text/xml; charset=klingon",
                                      "text/xml; charset=utf-8", "text/xml; xcharset=iso-8859-1"}) {
    answer.contentType = type;
    EXPECT_EQ(exchange(FaultyServer(answer)), "caf\xE9") << type;
  }
}

// --- Status ---------------------------------------------------------------------------------------------------------

TEST(CurlTransport, faultWithAnErrorStatus_isHandedOut) {
  const FaultyServer server(FaultyServer::soapFault("The table is locked"));
  const std::string answer = exchange(server);
  EXPECT_EQ(answer, FaultyServer::soapFault("The table is locked").body);
  EXPECT_EQ(failure([&] { PugiSoapEnvelope().parse(answer, ""); }), "1006 PugiSoapEnvelope: The table is locked");
}

TEST(CurlTransport, faultInAnotherEncoding_isKnownAsOne) {
  Answer answer = FaultyServer::soapFault("caf\xE9");
  answer.contentType = "text/xml; charset=iso-8859-1";
  const std::string received = exchange(FaultyServer(answer));
  EXPECT_EQ(failure([&] { PugiSoapEnvelope().parse(received, ""); }), "1006 PugiSoapEnvelope: café");
}

TEST(CurlTransport, errorStatusWithoutAFault_isAnError) {
  for (const int status : {400, 401, 403, 404, 407, 500, 502, 503, 599})
    EXPECT_EQ(failureOf(FaultyServer::page(status, "<html>no</html>")),
              "1004 CurlTransport: The server answered with HTTP status " + std::to_string(status) +
                  " to a request for ADDRESS");
  EXPECT_EQ(failureOf(FaultyServer::page(500, "")),
            "1004 CurlTransport: The server answered with HTTP status 500 to a request for ADDRESS");
  Answer answer = goodAnswer();
  answer.status = 500;
  EXPECT_EQ(failureOf(answer), "1004 CurlTransport: The server answered with HTTP status 500 to a request for ADDRESS");
}

TEST(CurlTransport, redirect_isNotFollowed) {
  const FaultyServer target(goodAnswer());
  for (const int status : {301, 302, 303, 307, 308}) {
    Answer answer = FaultyServer::soapFault("moved");
    answer.status = status;
    answer.headers = {{"Location", target.address()}};
    EXPECT_EQ(failureOf(answer), "1004 CurlTransport: The server answered with HTTP status " + std::to_string(status) +
                                     " to a request for ADDRESS");
  }
  EXPECT_TRUE(target.requests().empty());
}

// --- Connections that fail ------------------------------------------------------------------------------------------

TEST(CurlTransport, serverThatIsDown_isNoConnection) {
  const test::ClosedPort port;
  const std::string address = "http://127.0.0.1:" + std::to_string(port.number()) + "/secured";
  EXPECT_EQ(failure([&] { exchange(address); }),
            "1001 CurlTransport: No connection to " + address + ": nothing accepts connections there");
}

TEST(CurlTransport, nameThatCannotBe_isNoConnection) {
  const std::string address = "http://" + std::string(64, 'x') + ".invalid/secured"; // 63 is the longest label
  EXPECT_EQ(failure([&] { exchange(address); }),
            "1001 CurlTransport: No connection to " + address + ": the server's name is unknown");
}

TEST(CurlTransport, answerThatDoesNotCome_isATimeOut) {
  Answer answer = goodAnswer();
  answer.holdAfter = 0;
  EXPECT_EQ(failureOf(answer, {}, 50), "1002 CurlTransport: No complete answer from ADDRESS within the time-out");
}

TEST(CurlTransport, answerThatStopsHalfWay_isATimeOut) {
  Answer answer = goodAnswer();
  answer.holdAfter = answer.bytes().size() - 1;
  EXPECT_EQ(failureOf(answer, {}, 50), "1002 CurlTransport: No complete answer from ADDRESS within the time-out");
}

TEST(CurlTransport, theOnlyLimit_isTheOneOfTheWholeExchange) {
  const FaultyServer server(goodAnswer());
  for (const std::int32_t timeout : {0, 50'000, 2'147'483'647}) {
    exchange(server.address(), {}, timeout);
    EXPECT_EQ(test::watchedCurl.options.at(CURLOPT_TIMEOUT_MS), timeout);
    EXPECT_EQ(test::watchedCurl.options.at(CURLOPT_CONNECTTIMEOUT_MS), 2'147'483'647); // 0 would be five minutes
  }
}

TEST(CurlTransport, systemThatGivesUpConnecting_isNoTimeOutWhereThereIsNone) {
  test::watchedCurl.resultToReturn = CURLE_OPERATION_TIMEDOUT;
  EXPECT_EQ(failure([&] { exchange("http://service.example/"); }),
            "1001 CurlTransport: No connection to http://service.example/: it cannot be reached: Timeout was reached");
}

TEST(CurlTransport, connectionClosedWithoutAnswer_isCutOff) {
  Answer answer;
  answer.raw = "";
  EXPECT_EQ(failureOf(answer), "1009 CurlTransport: The connection to ADDRESS was closed without an answer");
}

TEST(CurlTransport, connectionReset_isCutOff) {
  Answer answer = goodAnswer();
  answer.isReset = true;
  answer.cutAfter = 0;
  EXPECT_EQ(failureOf(answer), "1009 CurlTransport: The answer from ADDRESS was cut off: "
                               "Recv failure: Connection reset by peer");
}

TEST(CurlTransport, answerShorterThanAnnounced_isCutOff) {
  Answer answer = goodAnswer();
  answer.announcedLength = answer.body.size() + 3;
  EXPECT_EQ(failureOf(answer), "1009 CurlTransport: The answer from ADDRESS was cut off: "
                               "transfer closed with 3 bytes remaining to read");
}

TEST(CurlTransport, answerLongerThanAnnounced_endsWhereItWasAnnounced) {
  Answer answer = goodAnswer();
  answer.announcedLength = 5;
  const std::string received = exchange(FaultyServer(answer));
  EXPECT_EQ(received, "<?xml");
  EXPECT_EQ(failure([&] { PugiSoapEnvelope().parse(received, ""); }).substr(0, 5), "1005 ");
}

TEST(CurlTransport, everyCutOfAnAnswer_isCutOff) {
  Answer answer = goodAnswer();
  for (const auto framing : {Answer::Framing::length, Answer::Framing::chunked}) {
    answer.framing = framing;
    // The very last line feed of a chunked answer is not waited for.
    const std::size_t whole = answer.bytes().size() - (framing == Answer::Framing::chunked ? 1 : 0);
    FaultyServer server;
    for (std::size_t size = 0; size < whole; ++size) {
      answer.cutAfter = size;
      server.answerWith({answer});
      EXPECT_EQ(failure([&] { exchange(server); }).substr(0, 5), "1009 ") << size << " of " << whole;
    }
    answer.cutAfter = whole;
    server.answerWith({answer});
    EXPECT_EQ(failure([&] { exchange(server); }), "");
  }
}

TEST(CurlTransport, interimAnswer_isNotTheAnswer) {
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  Answer answer;
  answer.raw = interim + goodAnswer().bytes();
  EXPECT_EQ(exchange(FaultyServer(answer)), kAnswer);
  answer.raw = interim;
  EXPECT_EQ(failureOf(answer).substr(0, 5), "1009 ");
  answer.raw = interim + "HTTP/1.1 200 OK\r\nX: y\r\n";
  EXPECT_EQ(failureOf(answer), "1009 CurlTransport: The answer from ADDRESS was cut off: "
                               "connection closed within the headers");
  answer.raw = "HTTP/1.1 101 Switching\r\n\r\n" + std::string(kAnswer);
  EXPECT_NE(failureOf(answer), "");
}

TEST(CurlTransport, everyCutOfAnAnswerWithoutLength_isAnErrorOfTheEnvelopeAtLast) {
  Answer answer = goodAnswer();
  answer.framing = Answer::Framing::none;
  const std::size_t head = answer.bytes().size() - answer.body.size();
  FaultyServer server;
  for (std::size_t size = head; size < answer.bytes().size(); ++size) {
    answer.cutAfter = size;
    server.answerWith({answer});
    EXPECT_EQ(failure([&] { PugiSoapEnvelope().parse(exchange(server), ""); }).substr(0, 5), "1005 ") << size;
  }
}

TEST(CurlTransport, serverThatSpeaksNoHttp_isNoSoapAnswer) {
  Answer answer;
  answer.raw = "220 mail.example ready\r\n";
  EXPECT_EQ(failureOf(answer), "1005 CurlTransport: The answer from ADDRESS is not an HTTP answer");
}

// --- Sizes ----------------------------------------------------------------------------------------------------------

TEST(CurlTransport, answerUpToTheLimit_isTaken) {
  const HttpOptions options{.largestAnswer = 1000};
  for (const auto framing : {Answer::Framing::length, Answer::Framing::chunked, Answer::Framing::none}) {
    Answer answer = goodAnswer();
    answer.framing = framing;
    for (const std::size_t size : {999U, 1000U}) {
      answer.body = std::string(size, 'x');
      const FaultyServer server(answer);
      EXPECT_EQ(exchange(server.address(), options), answer.body);
    }
    answer.body = std::string(1001, 'x');
    EXPECT_EQ(failureOf(answer, options),
              "1007 CurlTransport: The answer from ADDRESS is too large: more than 1000 bytes");
  }
}

TEST(CurlTransport, endlessAnswer_isStopped) {
  Answer answer = goodAnswer();
  answer.framing = Answer::Framing::none;
  answer.isEndless = true;
  EXPECT_EQ(failureOf(answer, {.largestAnswer = 100'000}),
            "1007 CurlTransport: The answer from ADDRESS is too large: more than 100000 bytes");
}

TEST(CurlTransport, answerAnnouncedPastTheLimit_isRefusedBeforeItIsRead) {
  Answer answer = goodAnswer();
  answer.announcedLength = 1'000'000'000'000;
  EXPECT_EQ(failureOf(answer), "1007 CurlTransport: The answer from ADDRESS is too large: more than 268435456 bytes");
}

TEST(CurlTransport, headersWithoutEnd_areStopped) {
  Answer answer;
  answer.raw = "HTTP/1.1 200 OK\r\n";
  answer.body = "X-More: and more\r\n";
  answer.isEndless = true;
  EXPECT_EQ(failureOf(answer),
            "1007 CurlTransport: The answer from ADDRESS is too large: more than 262144 bytes of headers");
}

TEST(CurlTransport, headerLineWithoutEnd_isStopped) {
  Answer answer;
  answer.raw = "HTTP/1.1 200 OK\r\nX-Long: ";
  answer.body = std::string(1000, 'x');
  answer.isEndless = true;
  EXPECT_EQ(failureOf(answer), "1007 CurlTransport: The answer from ADDRESS is too large: a header line is too long");
}

// --- Addresses ------------------------------------------------------------------------------------------------------

TEST(CurlTransport, addressThatIsNotHttp_isRefused) {
  for (const std::string_view address :
       {"", "service", "127.0.0.1:80/secured", "//127.0.0.1/", "ftp://127.0.0.1/", "file:///etc/passwd",
        "gopher://127.0.0.1/", "mailto:", "http://", "http://[::1", "http://a b/", "http://127.0.0.1:99999/",
        "http://127.0.0.1/\r\nX"})
    EXPECT_EQ(failure([&] { exchange(std::string(address)); }),
              "1010 CurlTransport: The address \"" + std::string(address) + "\" is not an http or https address");
  EXPECT_EQ(failure([&] { exchange(std::string("http://127.0.0.1/\0x", 19)); }).substr(0, 5), "1010 ");
}

TEST(CurlTransport, userAndPasswordInAnAddress_areNotShown) {
  FaultyServer server(FaultyServer::page(404, ""));
  const std::string port = std::to_string(server.port());
  EXPECT_EQ(failure([&] { exchange("http://us%40er:secret@127.0.0.1:" + port + "/a?key=secret"); }),
            "1004 CurlTransport: The server answered with HTTP status 404 to a request for http://***@127.0.0.1:" +
                port + "/a?***");
  const std::vector<std::pair<std::string, std::string>> wrong = {
      {"ftp://user:secret@127.0.0.1/", "ftp://***@127.0.0.1/"},  {"https//user:secret@127.0.0.1/x", "***@127.0.0.1/x"},
      {"http://u:secret/w@127.0.0.1/", "http://***@127.0.0.1/"}, {"http://user:secret/", "http://user:***"},
      {" http://user:secret@127.0.0.1/", "***@127.0.0.1/"},
  };
  for (const auto& [address, shown] : wrong)
    EXPECT_EQ(failure([&] { exchange(address); }),
              "1010 CurlTransport: The address \"" + shown + "\" is not an http or https address");
}

TEST(CurlTransport, proxyWithAPasswordInThePlaceOfAPort_isNotShown) {
  CurlTransport transport;
  transport.SetProxy("localhost", "http://user:secret@proxy:80");
  EXPECT_EQ(failure([&] { transport.send("http://service.example/", ""); }),
            "1001 CurlTransport: No connection to http://service.example/ through the proxy "
            "localhost:http://***@proxy:80: \"http://***@proxy:80\" is not the number of a port");
}

TEST(CurlTransport, schemeOfAnAddress_isTakenInAnyCase) {
  const FaultyServer server(goodAnswer());
  EXPECT_EQ(exchange(server.address("/secured", "HTTP")), kAnswer);
}

// --- Proxies --------------------------------------------------------------------------------------------------------

TEST(CurlTransport, proxiesOfTheEnvironment_countForNothing) {
  const FaultyServer proxy(goodAnswer());
  setEverywhere(proxy.address(""));
  const FaultyServer server(FaultyServer::ok("direct"));
  EXPECT_EQ(exchange(server), "direct");
  CurlTransport untold;
  untold.send(server.address(), "");
  EXPECT_EQ(untold.Receive("UTF-8"), "direct");
  EXPECT_EQ(server.requests().size(), 2U);
  EXPECT_TRUE(proxy.requests().empty());
}

TEST(CurlTransport, proxy_getsTheWholeAddress) {
  const FaultyServer proxy(goodAnswer());
  CurlTransport transport;
  transport.SetProxy("localhost", std::to_string(proxy.port()));
  transport.SOAPAction("urn:x");
  transport.send("http://service.example:8080/secured", kMessage);
  EXPECT_EQ(transport.Receive("UTF-8"), kAnswer);
  const FaultyServer::Request request = proxy.requests().at(0);
  EXPECT_EQ(request.line, "POST http://service.example:8080/secured HTTP/1.1");
  EXPECT_EQ(request.header("Host"), "service.example:8080");
  EXPECT_EQ(request.header("SOAPAction"), "\"urn:x\"");
  EXPECT_EQ(request.body, kMessage);
}

TEST(CurlTransport, proxy_servesThisMachineToo) {
  ASSERT_EQ(::setenv("no_proxy", "*", 1), 0);
  ASSERT_EQ(::setenv("NO_PROXY", "127.0.0.1,localhost", 1), 0);
  const FaultyServer proxy(goodAnswer());
  const FaultyServer server(FaultyServer::ok("direct"));
  CurlTransport transport;
  transport.SetProxy("localhost", std::to_string(proxy.port()));
  transport.send(server.address("/secured"), kMessage);
  EXPECT_EQ(transport.Receive("UTF-8"), kAnswer);
  EXPECT_EQ(proxy.requests().at(0).line, "POST " + server.address("/secured") + " HTTP/1.1");
  EXPECT_TRUE(server.requests().empty());
}

TEST(CurlTransport, noProxy_takesAProxyBack) {
  const FaultyServer proxy(FaultyServer::ok("proxy"));
  const FaultyServer server(goodAnswer());
  CurlTransport transport;
  transport.SetProxy("localhost", std::to_string(proxy.port()));
  transport.NoProxy();
  transport.send(server.address(), "");
  EXPECT_EQ(transport.Receive("UTF-8"), kAnswer);
  EXPECT_TRUE(proxy.requests().empty());
}

TEST(CurlTransport, proxyThatIsDown_isNoConnection) {
  const test::ClosedPort closed;
  const std::string port = std::to_string(closed.number());
  CurlTransport transport;
  transport.SetProxy("127.0.0.1", port);
  EXPECT_EQ(failure([&] { transport.send("http://service.example/", ""); }),
            "1001 CurlTransport: No connection to http://service.example/ through the proxy 127.0.0.1:" + port +
                ": nothing accepts connections there");
}

TEST(CurlTransport, proxyPortThatIsNone_isNoConnection) {
  for (const std::string_view port : {"", "0", "65536", "-1", "80 ", "proxy", "99999999999999999999"}) {
    CurlTransport transport;
    transport.SetProxy("localhost", port);
    EXPECT_EQ(failure([&] { transport.send("http://service.example/", ""); }),
              "1001 CurlTransport: No connection to http://service.example/ through the proxy localhost:" +
                  std::string(port) + ": \"" + std::string(port) + "\" is not the number of a port");
  }
}

TEST(CurlTransport, proxyThatRefusesATunnel_isAnErrorWithItsStatus) {
  const FaultyServer proxy(FaultyServer::page(403, "<html>no</html>"));
  const std::string port = std::to_string(proxy.port());
  CurlTransport transport;
  transport.SetProxy("localhost", port);
  EXPECT_EQ(failure([&] { transport.send("https://service.example/secured", kMessage); }),
            "1004 CurlTransport: The proxy localhost:" + port +
                " answered with HTTP status 403 to a request for "
                "https://service.example/secured through the proxy localhost:" +
                port);
  const FaultyServer::Request request = proxy.requests().at(0);
  EXPECT_EQ(request.line, "CONNECT service.example:443 HTTP/1.1");
  EXPECT_EQ(request.header("SOAPAction"), std::nullopt);
  EXPECT_EQ(request.body, "");
}

// --- TLS ------------------------------------------------------------------------------------------------------------

TEST(CurlTransport, serverOfATrustedAuthority_isAnswered) {
  const TemporaryFolder folder;
  const Certificate certificate("IP:127.0.0.1");
  const FaultyServer server(goodAnswer(), certificate.makeStream());
  EXPECT_EQ(exchange(server.address("/secured", "https"), {.caFile = folder.write("ca.pem", certificate.pem())}),
            kAnswer);
  EXPECT_EQ(server.requests().at(0).body, kMessage);
}

TEST(CurlTransport, serverOfAnUnknownAuthority_isRefused) {
  const Certificate certificate("IP:127.0.0.1");
  const FaultyServer server(goodAnswer(), certificate.makeStream());
  const std::string address = server.address("/secured", "https");
  EXPECT_EQ(failure([&] { exchange(address); }), "1003 CurlTransport: No secure connection to " + address +
                                                     ": SSL certificate problem: self-signed certificate");
  EXPECT_TRUE(server.requests().empty());
}

TEST(CurlTransport, certificateOfAnotherHost_isRefused) {
  const TemporaryFolder folder;
  const Certificate certificate("DNS:other.example");
  const FaultyServer server(goodAnswer(), certificate.makeStream());
  const std::string address = server.address("/secured", "https");
  EXPECT_EQ(failure([&] { exchange(address, {.caFile = folder.write("ca.pem", certificate.pem())}); }),
            "1003 CurlTransport: No secure connection to " + address +
                ": SSL: no alternative certificate subject name matches target host name '127.0.0.1'");
  EXPECT_TRUE(server.requests().empty());
}

TEST(CurlTransport, certificateOutsideItsTime_isRefused) {
  const std::vector<std::pair<test::Validity, std::string>> cases = {{test::kYesterday, "certificate has expired"},
                                                                     {test::kTomorrow, "certificate is not yet valid"}};
  for (const auto& [validity, problem] : cases) {
    const TemporaryFolder folder;
    const Certificate certificate("IP:127.0.0.1", validity);
    const FaultyServer server(goodAnswer(), certificate.makeStream());
    const std::string address = server.address("/secured", "https");
    EXPECT_EQ(failure([&] { exchange(address, {.caFile = folder.write("ca.pem", certificate.pem())}); }),
              "1003 CurlTransport: No secure connection to " + address + ": SSL certificate problem: " + problem);
    EXPECT_TRUE(server.requests().empty()) << problem;
  }
}

TEST(CurlTransport, serverWithoutTls_isNoSecureConnection) {
  const FaultyServer server(goodAnswer(), [](int socket) {
    test::plainStream(socket)->write("HTTP/1.1 400 Bad Request\r\n\r\n");
    return std::unique_ptr<test::Stream>();
  });
  EXPECT_EQ(failure([&] { exchange(server.address("/secured", "https")); }).substr(0, 5), "1003 ");
}

TEST(CurlTransport, authorityFileThatIsMissing_isNoSecureConnection) {
  const Certificate certificate("IP:127.0.0.1");
  const FaultyServer server(goodAnswer(), certificate.makeStream());
  const std::string address = server.address("/secured", "https");
  EXPECT_EQ(failure([&] { exchange(address, {.caFile = "/no/such/file.pem"}); }).substr(0, 5), "1003 ");
}

} // namespace
} // namespace imex::platform
