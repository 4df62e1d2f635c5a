// Addresses and the HTTP header and body state machine, driven without a network.
#include "fake_http_client.h"
#include "http_event_log.h"
#include "net/http_url.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

QString resolved(const HttpUrl& base, const char* location, HttpUrlError* error = nullptr) {
    HttpUrl url;
    const HttpUrlError e = resolveHttpLocation(base, QString::fromUtf8(location), url);
    if (error)
        *error = e;
    return e == HttpUrlError::None ? QString::fromLatin1(url.absolute()) : QString();
}

// A client that has sent its request and waits for the header.
struct Fetch {
    FakeHttpCli c;
    HttpEventLog log{c};

    explicit Fetch(const QString& url = QStringLiteral("http://www.example.com/page.htm")) {
        c.setURL(url);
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

} // namespace

TEST(HttpUrl, PartsInWireForm) {
    struct Case {
        const char* text;
        const char* absolute;
        const char* docName;
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com/", "document.htm"},
        {" HTTP://Example.COM:80/a b/c.htm?x=1 y#top ", "http://example.com/a%20b/c.htm?x=1%20y",
         "c.htm"},
        {"https://bob:s%40cret@host.org:8443/dir/", "https://host.org:8443/dir/", "dir"},
        {"http://[::1]:8080?q", "http://[::1]:8080/?q", "document.htm"},
        {"localhost:8080/x\"y", "http://localhost:8080/x%22y", "x%22y"},
        {"https://b\u00fccher.example/\u00fc", "https://xn--bcher-kva.example/%C3%BC", "%C3%BC"},
    };
    for (const Case& c : cases) {
        HttpUrl url;
        ASSERT_EQ(parseHttpUrl(QString::fromUtf8(c.text), url), HttpUrlError::None) << c.text;
        EXPECT_EQ(url.absolute(), c.absolute) << c.text;
        EXPECT_EQ(url.documentName(), c.docName) << c.text;
    }
    HttpUrl url;
    ASSERT_EQ(parseHttpUrl(u"https://bob:s%40cret@host.org:8443/", url), HttpUrlError::None);
    EXPECT_EQ(std::make_pair(url.user, url.password),
              std::make_pair(QByteArray("bob"), QByteArray("s@cret")));
    EXPECT_EQ(url.hostAndPort(), "host.org:8443");

    const std::pair<const char*, HttpUrlError> refused[] = {
        {"http://exa mple.com/", HttpUrlError::Invalid},
        {"http://host/a\r\nX-Injected: 1", HttpUrlError::Invalid},
        {"http://host:0/", HttpUrlError::Invalid},
        {"http://host:65536/", HttpUrlError::Invalid},
        {"http://:80/", HttpUrlError::Invalid},
        {"http://[::1/", HttpUrlError::Invalid},
        {"", HttpUrlError::Invalid},
        {"ftp://host/file", HttpUrlError::UnsupportedScheme},
        {"mailto:bob@example.com", HttpUrlError::UnsupportedScheme},
    };
    for (const auto& [text, error] : refused)
        EXPECT_EQ(parseHttpUrl(QString::fromUtf8(text), url), error) << text;
}

TEST(HttpUrl, RedirectionsResolveAgainstThePage) {
    HttpUrl base;
    ASSERT_EQ(parseHttpUrl(u"http://u:p@site.com/a/b/page.htm?q=1", base), HttpUrlError::None);
    const std::pair<const char*, const char*> cases[] = {
        {"https://other.org/x", "https://other.org/x"},
        {"//cdn.org/y", "http://cdn.org/y"},
        {"/root?z", "http://site.com/root?z"},
        {"next.htm", "http://site.com/a/b/next.htm"},
        {"../up/./x.htm", "http://site.com/a/up/x.htm"},
        {"../../../..", "http://site.com/"},
        {"?p=2", "http://site.com/a/b/page.htm?p=2"},
        {"#top", "http://site.com/a/b/page.htm?q=1"},
    };
    for (const auto& [location, expected] : cases)
        EXPECT_EQ(resolved(base, location), expected) << location;

    HttpUrl url;
    ASSERT_EQ(resolveHttpLocation(base, u"next.htm", url), HttpUrlError::None);
    EXPECT_EQ(url.user, "u") << "same server, same credentials";
    ASSERT_EQ(resolveHttpLocation(base, u"http://other.org/", url), HttpUrlError::None);
    EXPECT_TRUE(url.user.isEmpty()) << "credentials never go to another server";

    HttpUrlError error;
    resolved(base, "/a\rSet-Cookie: x=1", &error);
    EXPECT_EQ(error, HttpUrlError::Invalid);
    resolved(base, "gopher://old.org/", &error);
    EXPECT_EQ(error, HttpUrlError::UnsupportedScheme);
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
        EXPECT_EQ(f.c.State(), httpReady);
    }
}

TEST(HttpStateMachine, StatusLinesThatAreNot) {
    const std::pair<const char*, const char*> lines[] = {
        {"HTTP/1.0 200 OK", "done 0 200 OK"},
        {"HTTP/1.1 204", "done 0 204 "},
        {"HTTP/1.1 20", nullptr},
        {"HTTP/1.1 2x0 OK", nullptr},
        {"HTTP/2 200 OK", nullptr},
        {"HTTP/1.1  200 OK", nullptr},
        {"HTTP/1.1 2000 OK", nullptr},
        {"ICY 200 OK", nullptr},
        {"<!doctype html>", nullptr},
    };
    for (const auto& [line, done] : lines) {
        Fetch f;
        f.answer(QByteArray(line) + "\r\n\r\n");
        if (done)
            EXPECT_EQ(f.log.lines.back(), done) << line;
        else
            EXPECT_EQ(f.log.lines, (QStringList{"begin", "done 10053 404 Invalid status line"}))
                << line;
    }
}

TEST(HttpStateMachine, BoundsEndTheRequestAsALocalFailure) {
    const QByteArray status = "HTTP/1.0 200 OK\r\n";
    const QByteArray manyLines = QByteArray("X: y\r\n").repeated(200);
    const QByteArray bigHeader = (QByteArray(8000, 'h') + "\r\n").repeated(9);
    const std::pair<QByteArray, const char*> cases[] = {
        {status + manyLines.first(199 * 6) + "\r\nok", nullptr},
        {status + manyLines + "\r\n", "Too many HTTP header lines"},
        {status + "X: " + QByteArray(8186, 'l') + "\r\n\r\nok", nullptr},
        {status + "X: " + QByteArray(8188, 'l') + "\n\r\n", "HTTP line too long"},
        {status + bigHeader, "HTTP header too large"},
    };
    for (const auto& [bytes, failure] : cases) {
        Fetch f;
        f.answer(bytes, 1000);
        EXPECT_EQ(f.log.lines.back(),
                  failure ? QStringLiteral("done 10053 404 ") + failure : "done 0 200 OK")
            << bytes.size();
    }

    // A stream that never ends: exactly the bound arrives, then the request ends.
    Fetch f;
    f.c.receive(status + "\r\n");
    const QByteArray chunk(1 << 20, 'b');
    for (int i = 0; i < 17 && f.c.State() == httpReceivingBody; ++i)
        f.c.receive(chunk);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.c.RcvdCount(), TCustomHttpCli::MaxBodySize);
    EXPECT_EQ(f.log.body.size(), TCustomHttpCli::MaxBodySize);
    EXPECT_EQ(f.log.lines.back(), "done 10053 404 HTTP document too large");
}

TEST(HttpStateMachine, RedirectionsThatCannotBeFollowed) {
    const std::pair<QByteArray, const char*> cases[] = {
        {"Location: /next\rX-Injected: 1", "Invalid URL"},
        {"Location: ftp://files.example.com/", "Unsupported scheme"},
    };
    for (const auto& [location, failure] : cases) {
        Fetch f;
        f.answer("HTTP/1.0 302 Found\r\n" + location + "\r\n\r\n");
        EXPECT_EQ(f.log.lines.back(), QStringLiteral("done 10022 404 ") + failure);
        EXPECT_EQ(f.c.sent.count("GET "), 1);
    }
    Fetch f(QStringLiteral("gopher://old.example.com/"));
    f.answer({});
    EXPECT_EQ(f.log.lines, QStringList{"done 10022 404 Unsupported scheme"});
    EXPECT_TRUE(f.c.calls.isEmpty());
}

TEST(HttpStateMachine, ProxiesAndTunnels) {
    // Plain pages go to the proxy as absolute addresses; https ones through a tunnel, with
    // the proxy's credentials only in the CONNECT.
    FakeHttpCli plain;
    plain.setProxy(QStringLiteral("http://proxy.lan:3128/"));
    plain.setProxyPort(QStringLiteral("8080"));
    plain.setProxyUsername(QStringLiteral("p"));
    plain.setProxyPassword(QStringLiteral("\u20ac"));
    plain.setURL(QStringLiteral("http://u:pw@www.example.com:81/a.htm"));
    plain.GetASync();
    EXPECT_EQ(plain.calls, (QStringList{"lookup proxy.lan", "connect 192.0.2.1:3128"}));
    EXPECT_EQ(plain.sent,
              "GET http://www.example.com:81/a.htm HTTP/1.0\r\nHost: www.example.com:81\r\n"
              "Proxy-Authorization: Basic cDqA\r\nAuthorization: Basic dTpwdw==\r\n\r\n");

    FakeHttpCli c;
    HttpEventLog log(c);
    c.setProxy(QStringLiteral("proxy.lan"));
    c.setProxyPort(QStringLiteral("8080"));
    c.setURL(QStringLiteral("https://secure.example.com/"));
    c.GetASync();
    EXPECT_EQ(c.sent, "CONNECT secure.example.com:443 HTTP/1.0\r\n"
                      "Host: secure.example.com:443\r\n\r\n");
    c.receive("HTTP/1.0 200 Connection established\r\n\r\n");
    EXPECT_EQ(c.calls, (QStringList{"lookup proxy.lan", "connect 192.0.2.1:8080",
                                    "tls secure.example.com"}));
    EXPECT_TRUE(c.sent.endsWith("CONNECT secure.example.com:443 HTTP/1.0\r\n"
                                "Host: secure.example.com:443\r\n\r\n"
                                "GET / HTTP/1.0\r\nHost: secure.example.com\r\n\r\n"));
    EXPECT_TRUE(log.lines.isEmpty()) << "the proxy's answer is not the page's header";
}

TEST(HttpStateMachine, BusyAbortAndAnOrphanedLookup) {
    Fetch f;
    try {
        f.c.GetASync();
        ADD_FAILURE() << "a second request started";
    } catch (const EHttpException& e) {
        EXPECT_EQ(e.message(), "HTTP component is busy");
        EXPECT_EQ(e.code(), 10037);
    }
    f.c.Abort();
    f.c.Abort();
    EXPECT_EQ(f.c.State(), httpDone) << "done, not yet reported";
    EXPECT_THROW(f.c.GetASync(), EHttpException);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.log.take(), QStringList{"done 10004 404 Connection aborted on request"});

    f.c.holdLookup = true;
    f.c.GetASync();
    f.c.Abort();
    f.c.finishLookup(0); // the answer that comes anyway changes nothing
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.log.take(), QStringList{"done 10004 404 Connection aborted on request"});
    EXPECT_EQ(f.c.calls.count(), 3);
}
