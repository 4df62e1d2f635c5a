// HTTP: addresses and the header and body state machine without a network, then THttpCli
// over real sockets against scripted servers on 127.0.0.1 (port 0), plain and TLS.
#include "fake_http_client.h"
#include "net/http_client.h"
#include "net/http_url.h"
#include "net/wsocket.h"
#include "net_test.h"
#include "scripted_http_server.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Every event of an HTTP client as one line of text, in the order they came; a run of
// body chunks is one "data" line however the body was cut, the body itself in `body`.
struct HttpEventLog {
    QStringList lines;
    QByteArray body;

    explicit HttpEventLog(TCustomHttpCli& c) {
        QObject::connect(&c, &TCustomHttpCli::OnHeaderBegin, [this] { lines << "begin"; });
        QObject::connect(&c, &TCustomHttpCli::OnHeaderData,
                         [this, &c] { lines << "header " + c.LastResponse(); });
        QObject::connect(&c, &TCustomHttpCli::OnHeaderEnd, [this] { lines << "end"; });
        QObject::connect(&c, &TCustomHttpCli::OnDocBegin, [this] { lines << "doc begin"; });
        QObject::connect(&c, &TCustomHttpCli::OnDocData, [this](const QByteArray& d) {
            body += d;
            if (lines.isEmpty() || lines.back() != "data")
                lines << "data";
        });
        QObject::connect(&c, &TCustomHttpCli::OnDocEnd, [this] { lines << "doc end"; });
        QObject::connect(&c, &TCustomHttpCli::OnRequestDone, [this, &c](THttpRequest, quint16 e) {
            lines
                << QStringLiteral("done %1 %2 %3").arg(e).arg(c.StatusCode()).arg(c.ReasonPhrase());
        });
    }
    QStringList take() {
        body.clear();
        return std::exchange(lines, {});
    }
};

// The absolute form of an address, or why there is none.
QString wireForm(HttpUrlError error, const HttpUrl& url) {
    return error == HttpUrlError::None      ? QString::fromLatin1(url.absolute())
           : error == HttpUrlError::Invalid ? QStringLiteral("invalid")
                                            : QStringLiteral("unsupported");
}

// A client that has sent its request and waits for the header.
struct Fetch {
    FakeHttpCli c;
    HttpEventLog log{c};

    Fetch() {
        c.setURL(QStringLiteral("http://www.example.com/page.htm"));
        c.GetASync();
    }
    // Feeds the answer in pieces of `chunk` bytes, then the server closes.
    QStringList answer(const QByteArray& bytes, qsizetype chunk = 1 << 30) {
        for (qsizetype at = 0; at < bytes.size() && c.State() != httpDone; at += chunk)
            c.receive(bytes.mid(at, chunk));
        c.peerCloses();
        QCoreApplication::sendPostedEvents();
        return log.lines;
    }
};

TEST(HttpUrl, AddressesInWireForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"www.example.com", "http://www.example.com/"},
        {" HTTP://Example.COM:80/a b/c.htm?x=1 y#top ", "http://example.com/a%20b/c.htm?x=1%20y"},
        {"https://bob:s%40cret@host.org:8443/dir/", "https://host.org:8443/dir/"},
        {"http://[::1]:8080?q", "http://[::1]:8080/?q"},
        {"localhost:8080/x\"y", "http://localhost:8080/x%22y"},
        {"https://b\u00fccher.example/\u00fc", "https://xn--bcher-kva.example/%C3%BC"},
        {"http://exa mple.com/", "invalid"},
        {"http://host/a\r\nX-Injected: 1", "invalid"},
        {"http://host:0/", "invalid"},
        {"http://host:65536/", "invalid"},
        {"http://:80/", "invalid"},
        {"http://[::1/", "invalid"},
        {"", "invalid"},
        {"ftp://host/file", "unsupported"},
        {"mailto:bob@example.com", "unsupported"},
    };
    HttpUrl url;
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(wireForm(parseHttpUrl(QString::fromUtf8(text), url), url), expected) << text;
    parseHttpUrl(u"https://bob:s%40cret@host.org:8443/dir/?x", url);
    EXPECT_EQ(url.user + ' ' + url.password + ' ' + url.hostAndPort(), "bob s@cret host.org:8443");
    EXPECT_EQ(url.documentName(), "dir");
    parseHttpUrl(u"http://host/", url);
    EXPECT_EQ(url.documentName(), "document.htm");
}

TEST(HttpUrl, RedirectionsResolveAgainstThePage) {
    HttpUrl base;
    ASSERT_EQ(parseHttpUrl(u"http://u:p@site.com/a/b/page.htm?q=1", base), HttpUrlError::None);
    const std::pair<const char*, const char*> cases[] = {
        {"https://other.org/x", "https://other.org/x"},
        {"//cdn.org/y", "http://cdn.org/y"},
        {"/root?z", "http://site.com/root?z"},
        {"../up/./x.htm", "http://site.com/a/up/x.htm"},
        {"../../../..", "http://site.com/"},
        {"?p=2", "http://site.com/a/b/page.htm?p=2"},
        {"#top", "http://site.com/a/b/page.htm?q=1"},
        {"/a\rSet-Cookie: x=1", "invalid"},
        {"gopher://old.org/", "unsupported"},
    };
    HttpUrl url;
    for (const auto& [location, expected] : cases)
        EXPECT_EQ(wireForm(resolveHttpLocation(base, QString::fromUtf8(location), url), url),
                  expected)
            << location;
    resolveHttpLocation(base, u"next.htm", url);
    EXPECT_EQ(url.user, "u") << "same server, same credentials";
    resolveHttpLocation(base, u"http://other.org/", url);
    EXPECT_TRUE(url.user.isEmpty()) << "credentials never go to another server";
}

TEST(HttpStateMachine, EventsInOrderHoweverTheAnswerIsCut) {
    const QByteArray answer = "\r\nHTTP/1.1 100 Continue\r\n\r\n"
                              "HTTP/1.1 200 OK\r\nContent-Type: Text/HTML\r\nContent-Length: 11\n"
                              "WWW-Authenticate: Basic\r\n\r\n<html>\r\nbody";
    for (const qsizetype chunk : {1, 7, 4096}) {
        Fetch f;
        EXPECT_EQ(f.c.calls, (QStringList{"lookup www.example.com", "connect 192.0.2.1:80"}));
        EXPECT_EQ(f.c.sent, "GET /page.htm HTTP/1.0\r\nHost: www.example.com\r\n\r\n");
        EXPECT_EQ(f.answer(answer, chunk),
                  (QStringList{"begin", "header HTTP/1.1 100 Continue", "begin",
                               "header HTTP/1.1 200 OK", "header Content-Type: Text/HTML",
                               "header Content-Length: 11", "header WWW-Authenticate: Basic", "end",
                               "doc begin", "data", "doc end", "done 0 200 OK"}))
            << "chunk " << chunk;
        EXPECT_EQ(f.log.body, "<html>\r\nbody");
        EXPECT_EQ(f.c.RcvdCount(), 12);
        EXPECT_EQ(f.c.ContentLength(), 11);
        EXPECT_EQ(f.c.ContentType(), "text/html");
        EXPECT_EQ(f.c.WWWAuthenticate(), QStringList{"Basic"});
        EXPECT_EQ(f.c.DocName(), "page.htm");
    }
}

TEST(HttpStateMachine, AnswersThatEndAsLocalFailures) {
    const QByteArray ok = "HTTP/1.0 200 OK\r\n";
    const QByteArray lines199 = QByteArray("X: y\r\n").repeated(199);
    const std::pair<QByteArray, const char*> cases[] = {
        {"HTTP/1.1 204\r\n\r\n", "done 0 204 "},
        {"HTTP/1.1 20\r\n\r\n", "done 10053 404 Invalid status line"},
        {"HTTP/1.1 2000 OK\r\n\r\n", "done 10053 404 Invalid status line"},
        {"<!doctype html><html>\r\n", "done 10053 404 Invalid status line"},
        {ok + lines199 + "\r\nok", "done 0 200 OK"},
        {ok + lines199 + "X: y\r\n\r\n", "done 10053 404 Too many HTTP header lines"},
        {ok + "X: " + QByteArray(8186, 'l') + "\r\n\r\nok", "done 0 200 OK"},
        {ok + "X: " + QByteArray(8188, 'l') + "\n\r\n", "done 10053 404 HTTP line too long"},
        {ok + (QByteArray(8000, 'h') + "\r\n").repeated(9), "done 10053 404 HTTP header too large"},
        {"HTTP/1.0 302 Found\r\nLocation: /next\rX-Injected: 1\r\n\r\n",
         "done 10022 404 Invalid URL"},
        {"HTTP/1.0 302 Found\r\nLocation: ftp://example.com/\r\n\r\n",
         "done 10022 404 Unsupported scheme"},
    };
    for (const auto& [bytes, done] : cases) {
        Fetch f;
        EXPECT_EQ(f.answer(bytes, 1000).back(), done) << bytes.left(30).constData();
        EXPECT_EQ(f.c.sent.count("GET "), 1);
    }

    // A stream that never ends: exactly the bound arrives, then the request ends.
    Fetch f;
    f.c.receive(ok + "\r\n");
    for (int i = 0; i < 17 && f.c.State() == httpReceivingBody; ++i)
        f.c.receive(QByteArray(1 << 20, 'b'));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.c.RcvdCount(), TCustomHttpCli::MaxBodySize);
    EXPECT_EQ(f.log.body.size(), TCustomHttpCli::MaxBodySize);
    EXPECT_EQ(f.log.lines.back(), "done 10053 404 HTTP document too large");
}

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
    const QByteArray big = QByteArray(300000, 'b') + "end";
    const QStringList whole{"begin",   "header HTTP/1.0 200 OK", "end", "doc begin", "data",
                            "doc end", "done 0 200 OK"};
    const std::tuple<QByteArray, Answer::End, QStringList, QByteArray> cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n" + big, Answer::Close, whole, big},
        {"<HTML><BODY>bare</BODY></HTML>", Answer::Close, QStringList{"begin"} + whole.mid(2),
         "<HTML><BODY>bare</BODY></HTML>"},
        // The client hangs up by itself.
        {"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\nsorry",
         Answer::StayOpen,
         {"begin", "header HTTP/1.0 404 Not Found", "done 0 404 Not Found"},
         {}},
        {{}, Answer::Close, {"done 10053 404 No answer from the server"}, {}},
    };
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    c.setRcvdStream(&stream);
    for (const auto& [answer, end, events, body] : cases) {
        server.setAnswer(answer, end);
        stream.buffer().clear();
        stream.seek(0);
        run(server.url("/"));
        EXPECT_EQ(log.take(), events) << answer.left(20).constData();
        EXPECT_EQ(stream.data(), body);
        EXPECT_EQ(c.RcvdCount(), body.size());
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

// Aborts during the lookup, the connect, the body and a silence; a reset mid-body; and an
// owner that deletes the client in OnRequestDone.
TEST_F(HttpClientTest, AbortsAResetAndADeletionEndTheRequestOnce) {
    enum When { AtOnce, OnData, AfterAWhile, Reset };
    const QString aborted = QStringLiteral("done 10004 404 Connection aborted on request");
    const QByteArray half = "HTTP/1.0 200 OK\r\n\r\n<html>half a page";
    const QStringList body{"begin",  "header HTTP/1.0 200 OK", "end", "doc begin", "data",
                           "doc end"};
    const std::tuple<QString, QByteArray, When, QStringList> cases[] = {
        {server.url("/", "localhost"), {}, AtOnce, {aborted}},
        {server.url("/"), {}, AtOnce, {aborted}},
        {server.url("/"), half, OnData, body + QStringList{aborted}},
        {server.url("/"), {}, AfterAWhile, {aborted}}, // the caller's timer gives up
        {server.url("/"), half, Reset,
         body + QStringList{"done 10054 404 Connection reset by peer (Error #10054)"}},
    };
    const auto busy = [&] {
        try {
            c.GetASync();
        } catch (const EHttpException& e) {
            return e.message() + ' ' + QString::number(e.code());
        }
        return QStringLiteral("(started)");
    };
    QList<THttpState> abortedIn;
    for (const auto& [url, answer, when, events] : cases) {
        server.setAnswer(answer, Answer::StayOpen);
        const QMetaObject::Connection onData =
            when == OnData
                ? QObject::connect(&c, &TCustomHttpCli::OnDocData, &c, &TCustomHttpCli::Abort)
            : when == Reset ? QObject::connect(&c, &TCustomHttpCli::OnDocData,
                                               [&] { resetConnection(server.lastClient()); })
                            : QMetaObject::Connection();
        if (when == AfterAWhile)
            QTimer::singleShot(300, &c, &TCustomHttpCli::Abort);
        c.setURL(url);
        QSignalSpy done(&c, &TCustomHttpCli::OnRequestDone);
        c.GetASync();
        if (when == AtOnce) { // busy until the completion is reported, however often aborted
            abortedIn << c.State();
            c.Abort();
            c.Abort();
            EXPECT_EQ(busy(), "HTTP component is busy 10037");
        }
        ASSERT_TRUE(done.wait(kWait)) << url.toStdString();
        EXPECT_FALSE(done.wait(100)) << "one completion, whatever comes late";
        EXPECT_EQ(log.take(), events);
        QObject::disconnect(onData);
    }
    EXPECT_EQ(abortedIn, (QList<THttpState>{httpDnsLookup, httpConnecting}));

    server.setAnswer("HTTP/1.0 200 OK\r\n\r\nok");
    QPointer<THttpCli> d = new THttpCli;
    QObject::connect(d, &TCustomHttpCli::OnRequestDone, [&] { delete d.data(); });
    d->setURL(server.url("/"));
    d->GetASync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, kWait));
}

// TLS against servers with a certificate made for this test and trusted by it alone.
TEST_F(HttpClientTest, HttpsDirectThroughATunnelRefusedAndUnverified) {
    static const std::optional<TestCertificate> trusted = makeTestCertificate();
    static const std::optional<TestCertificate> stranger = makeTestCertificate();
    ASSERT_TRUE(trusted && stranger) << "the openssl command made no test certificate";
    c.setTlsCaCertificates({trusted->certificate});
    ScriptedHttpServer tls(trusted);
    ASSERT_TRUE(tls.listen());
    tls.setAnswer("HTTP/1.0 200 OK\r\n\r\nsecret");
    bool encrypted = false;
    QObject::connect(&c, &TCustomHttpCli::OnDocBegin,
                     [&] { encrypted = c.Socket().IsEncrypted(); });
    EXPECT_EQ(run(tls.url("/a", "localhost")), "done 0 200 OK");
    EXPECT_EQ(log.take().size(), 7);
    EXPECT_TRUE(encrypted);

    ScriptedHttpServer impostor(stranger);
    ASSERT_TRUE(impostor.listen());
    const QString done = run(impostor.url("/", "localhost"));
    EXPECT_TRUE(done.startsWith("done 10053 404 ")) << done.toStdString();
    EXPECT_EQ(c.ReasonPhrase(), c.Socket().TlsErrorText());
    EXPECT_FALSE(c.ReasonPhrase().isEmpty());
    EXPECT_TRUE(impostor.heads().isEmpty()) << "nothing is sent to an unverified server";

    ScriptedTunnelProxy proxy;
    ASSERT_TRUE(proxy.listen());
    c.setProxy("127.0.0.1");
    c.setProxyPort(QString::number(proxy.port()));
    c.setProxyUsername("pu");
    c.setProxyPassword("pp");
    EXPECT_EQ(run(tls.url("/b", "localhost")), "done 0 200 OK");
    EXPECT_EQ(log.body, "secret");
    const QByteArray target = "localhost:" + QByteArray::number(tls.port());
    EXPECT_EQ(proxy.heads(),
              QList<QByteArray>{"CONNECT " + target + " HTTP/1.0\r\nHost: " + target +
                                "\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n"});
    EXPECT_TRUE(proxy.firstTunnelBytes().startsWith('\x16')) << "a TLS handshake record";
    EXPECT_TRUE(proxy.firstTunnelBytes().contains("localhost")) << "the server name is sent";
    EXPECT_EQ(tls.heads().value(1), "GET /b HTTP/1.0\r\nHost: " + target + "\r\n\r\n")
        << "the proxy's credentials stay with the proxy";

    proxy.setRefusal("HTTP/1.0 407 Proxy Authentication Required\r\n\r\n");
    EXPECT_EQ(run(tls.url("/c", "localhost")), "done 0 407 Proxy Authentication Required");
    EXPECT_EQ(tls.heads().size(), 2);
}

} // namespace
