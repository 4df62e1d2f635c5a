// Addresses and the HTTP header and body state machine, driven without a network.
#include "fake_http_client.h"
#include "http_event_log.h"
#include "net/http_url.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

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
        {"next.htm", "http://site.com/a/b/next.htm"},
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

TEST(HttpStateMachine, BusyUntilTheCompletionIsReported) {
    Fetch f;
    const auto busy = [&] {
        try {
            f.c.GetASync();
        } catch (const EHttpException& e) {
            return e.message() + ' ' + QString::number(e.code());
        }
        return QStringLiteral("(started)");
    };
    EXPECT_EQ(busy(), "HTTP component is busy 10037");
    f.c.Abort();
    f.c.Abort();
    EXPECT_EQ(busy(), "HTTP component is busy 10037");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.log.lines, QStringList{"done 10004 404 Connection aborted on request"});
    EXPECT_EQ(busy(), "(started)");
}
