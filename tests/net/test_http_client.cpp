// THttpCli over real sockets against scripted servers on 127.0.0.1 (port 0), plain and TLS.
#include "http_event_log.h"
#include "net/http_client.h"
#include "net/wsocket.h"
#include "scripted_http_server.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kWait = 5000; // upper bound for anything that must happen
using Answer = ScriptedHttpServer::Answer;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    // Starts the request and waits for its completion, which must not come during the
    // call; returns the last event line ("done error status reason").
    QString run(const QString& url) {
        c.setURL(url);
        QSignalSpy done(&c, &TCustomHttpCli::OnRequestDone);
        c.GetASync();
        EXPECT_EQ(done.count(), 0) << "OnRequestDone before the call returned";
        if (!done.wait(kWait))
            return QStringLiteral("(no completion)");
        return log.lines.back();
    }

    ScriptedHttpServer server;
    THttpCli c;
    HttpEventLog log{c};
};

TEST_F(HttpClientTest, ExactRequestBytesDirectAndThroughAProxy) {
    server.setAnswer("HTTP/1.0 200 OK\r\n\r\nok");
    const QString port = QString::number(server.port());
    EXPECT_EQ(run(server.url("/dir/a b.htm")), "done 0 200 OK");
    c.setNoCache(true);
    EXPECT_EQ(run("http://bob:pw@127.0.0.1:" + port + "/?q"), "done 0 200 OK");
    c.setNoCache(false);
    // A proxy given without its port is reached on ProxyPort.
    c.setProxy("127.0.0.1");
    c.setProxyPort(port);
    c.setProxyUsername("proxyuser");
    c.setProxyPassword("proxypass");
    EXPECT_EQ(run("www.example.com/page.htm"), "done 0 200 OK");
    c.setProxy("http://127.0.0.1:" + port + "/");
    c.setProxyPort("1");
    c.setProxyUsername({});
    EXPECT_EQ(run("http://www.example.com:8080/"), "done 0 200 OK");
    EXPECT_EQ(
        server.heads(),
        (QList<QByteArray>{
            "GET /dir/a%20b.htm HTTP/1.0\r\nHost: 127.0.0.1:" + port.toLatin1() + "\r\n\r\n",
            "GET /?q HTTP/1.0\r\nHost: 127.0.0.1:" + port.toLatin1() +
                "\r\nPragma: no-cache\r\nAuthorization: Basic Ym9iOnB3\r\n\r\n",
            "GET http://www.example.com/page.htm HTTP/1.0\r\nHost: www.example.com\r\n"
            "Proxy-Authorization: Basic cHJveHl1c2VyOnByb3h5cGFzcw==\r\n\r\n",
            "GET http://www.example.com:8080/ HTTP/1.0\r\nHost: www.example.com:8080\r\n\r\n"}));
}

TEST_F(HttpClientTest, AnswersAndTheirEvents) {
    struct Case {
        QByteArray answer;
        Answer::End end;
        QStringList events;
        QByteArray body;
    };
    const QByteArray big = QByteArray(300000, 'b') + "end";
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n" + big,
         Answer::Close,
         {"begin", "header HTTP/1.0 200 OK", "end", "doc begin", "data", "doc end",
          "done 0 200 OK"},
         big},
        {"<HTML><BODY>bare</BODY></HTML>",
         Answer::Close,
         {"begin", "end", "doc begin", "data", "doc end", "done 0 200 OK"},
         "<HTML><BODY>bare</BODY></HTML>"},
        {"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nsorry",
         Answer::StayOpen, // the client hangs up by itself
         {"begin", "header HTTP/1.0 404 Not Found", "done 0 404 Not Found"},
         {}},
        {{}, Answer::Close, {"done 10053 404 No answer from the server"}, {}},
    };
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    c.setRcvdStream(&stream);
    for (const Case& k : cases) {
        server.setAnswer(k.answer, k.end);
        stream.buffer().clear();
        stream.seek(0);
        run(server.url("/"));
        EXPECT_EQ(log.take(), k.events) << k.answer.left(20).constData();
        EXPECT_EQ(stream.data(), k.body);
        EXPECT_EQ(c.RcvdCount(), k.body.size());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.lastClient()->state() == QAbstractSocket::UnconnectedState; }, kWait));
}

TEST_F(HttpClientTest, RedirectionsAbsoluteRelativeAndALoop) {
    const QByteArray base = server.url({}).toLatin1();
    server.setResponder([&](const QByteArray& head) -> Answer {
        if (head.startsWith("GET /start "))
            return {"HTTP/1.0 302 Found\r\nLocation: " + base + "/next/page.htm\r\n\r\nmoved"};
        if (head.startsWith("GET /next/page.htm "))
            return {"HTTP/1.1 301 Moved\r\nLocation: ../final.htm#top\r\n\r\n"};
        if (head.startsWith("GET /final.htm "))
            return {"HTTP/1.0 200 OK\r\n\r\nfinal"};
        return {"HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n"};
    });
    EXPECT_EQ(run(server.url("/start")), "done 0 200 OK");
    EXPECT_EQ(log.lines.count("begin"), 3);
    EXPECT_EQ(log.body, "final");
    EXPECT_EQ(c.Location(), QString::fromLatin1(base + "/final.htm"));
    EXPECT_EQ(c.DocName(), "final.htm");
    ASSERT_EQ(server.heads().size(), 3);
    EXPECT_TRUE(server.heads()[2].startsWith("GET /final.htm HTTP/1.0\r\n"));

    EXPECT_EQ(run(server.url("/loop")), "done 10053 404 Too many redirections");
    EXPECT_EQ(server.heads().size(), 3 + 1 + TCustomHttpCli::MaxRedirections);
}

TEST_F(HttpClientTest, AbortDuringLookupConnectBodyAndSilence) {
    enum When { AtOnce, OnData, AfterAWhile };
    const QString aborted = QStringLiteral("done 10004 404 Connection aborted on request");
    const std::tuple<QString, QByteArray, When, QStringList> cases[] = {
        {server.url("/", "localhost"), {}, AtOnce, {aborted}},
        {server.url("/"), {}, AtOnce, {aborted}},
        {server.url("/"),
         "HTTP/1.0 200 OK\r\n\r\nfirst part",
         OnData,
         {"begin", "header HTTP/1.0 200 OK", "end", "doc begin", "data", "doc end", aborted}},
        // A server that says nothing ends when the caller's timer gives up on it.
        {server.url("/"), {}, AfterAWhile, {aborted}},
    };
    QList<THttpState> abortedIn;
    for (const auto& [url, answer, when, events] : cases) {
        server.setAnswer(answer, Answer::StayOpen);
        const QMetaObject::Connection onData =
            when == OnData
                ? QObject::connect(&c, &TCustomHttpCli::OnDocData, &c, &TCustomHttpCli::Abort)
                : QMetaObject::Connection();
        if (when == AfterAWhile)
            QTimer::singleShot(300, &c, &TCustomHttpCli::Abort);
        c.setURL(url);
        QSignalSpy done(&c, &TCustomHttpCli::OnRequestDone);
        c.GetASync();
        if (when == AtOnce) {
            abortedIn << c.State();
            c.Abort();
        }
        ASSERT_TRUE(done.wait(kWait)) << url.toStdString();
        EXPECT_FALSE(done.wait(100)) << "one completion, whatever comes late";
        EXPECT_EQ(log.take(), events);
        QObject::disconnect(onData);
    }
    EXPECT_EQ(abortedIn, (QList<THttpState>{httpDnsLookup, httpConnecting}));
}

TEST_F(HttpClientTest, AResetMidBodyIsAFailureNotAnEnd) {
    server.setAnswer("HTTP/1.0 200 OK\r\n\r\n<html>half a page", Answer::StayOpen);
    QObject::connect(&c, &TCustomHttpCli::OnDocData, [&] { resetConnection(server.lastClient()); });
    EXPECT_EQ(run(server.url("/")), "done 10054 404 Connection reset by peer (Error #10054)");
    EXPECT_TRUE(log.lines.contains("doc end"));
}

TEST_F(HttpClientTest, TheOwnerMayDeleteTheClientInRequestDone) {
    server.setAnswer("HTTP/1.0 200 OK\r\n\r\nok");
    QPointer<THttpCli> d = new THttpCli;
    QObject::connect(d, &TCustomHttpCli::OnRequestDone, [&] { delete d.data(); });
    d->setURL(server.url("/"));
    d->GetASync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, kWait));
}

// TLS against servers with a certificate made for this test and trusted by it alone.
class HttpsTest : public HttpClientTest {
protected:
    static void SetUpTestSuite() {
        trusted = makeTestCertificate();
        stranger = makeTestCertificate();
    }
    void SetUp() override {
        ASSERT_TRUE(trusted && stranger) << "the openssl command made no test certificate";
        c.setTlsCaCertificates({trusted->certificate});
        tlsServer = std::make_unique<ScriptedHttpServer>(*trusted);
        ASSERT_TRUE(tls().listen());
        tls().setAnswer("HTTP/1.0 200 OK\r\n\r\nsecret");
    }
    ScriptedHttpServer& tls() { return *tlsServer; }

    static inline std::optional<TestCertificate> trusted;
    static inline std::optional<TestCertificate> stranger;
    std::unique_ptr<ScriptedHttpServer> tlsServer;
};

TEST_F(HttpsTest, DirectThroughATunnelAndRefused) {
    bool encrypted = false;
    QObject::connect(&c, &TCustomHttpCli::OnDocBegin,
                     [&] { encrypted = c.Socket().IsEncrypted(); });
    EXPECT_EQ(run(tls().url("/a", "localhost")), "done 0 200 OK");
    EXPECT_EQ(log.take().size(), 7);
    EXPECT_TRUE(encrypted);

    ScriptedTunnelProxy proxy;
    ASSERT_TRUE(proxy.listen());
    c.setProxy("127.0.0.1");
    c.setProxyPort(QString::number(proxy.port()));
    c.setProxyUsername("pu");
    c.setProxyPassword("pp");
    EXPECT_EQ(run(tls().url("/b", "localhost")), "done 0 200 OK");
    EXPECT_EQ(log.body, "secret");
    const QByteArray target = "localhost:" + QByteArray::number(tls().port());
    EXPECT_EQ(proxy.heads(),
              QList<QByteArray>{"CONNECT " + target + " HTTP/1.0\r\nHost: " + target +
                                "\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n"});
    EXPECT_TRUE(proxy.firstTunnelBytes().startsWith('\x16')) << "a TLS handshake record";
    EXPECT_TRUE(proxy.firstTunnelBytes().contains("localhost")) << "the server name is sent";
    EXPECT_EQ(tls().heads().value(1), "GET /b HTTP/1.0\r\nHost: " + target + "\r\n\r\n")
        << "the proxy's credentials stay with the proxy";

    proxy.setRefusal("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n");
    EXPECT_EQ(run(tls().url("/c", "localhost")), "done 0 407 Proxy Authentication Required");
    EXPECT_EQ(tls().heads().size(), 2);
}

TEST_F(HttpsTest, ACertificateThatDoesNotVerifyIsALocalFailure) {
    ScriptedHttpServer impostor(*stranger);
    ASSERT_TRUE(impostor.listen());
    const QString done = run(impostor.url("/", "localhost"));
    EXPECT_TRUE(done.startsWith("done 10053 404 ")) << done.toStdString();
    EXPECT_EQ(c.ReasonPhrase(), c.Socket().TlsErrorText());
    EXPECT_FALSE(c.ReasonPhrase().isEmpty());
    EXPECT_TRUE(impostor.heads().isEmpty()) << "nothing is sent to an unverified server";
}

} // namespace
