/*
 * Builds the upload address from a site's base address, then posts a saved language file there as
 * a multipart form. The form carries three text fields (type, version, language) plus the file.
 * uploadLanguageFile checks the file and the address first, then blocks in a local event loop
 * until the reply finishes. It turns the reply into an UploadAnswer holding either the server's
 * text or an error message.
 */
#include "ui/i18n/translation_upload.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace quillory {

namespace {

// A server's answer is shown in a message box: more than this is not a message.
constexpr qint64 kMaxAnswerSize = 64 * 1024;

// Each text field becomes a form-data part: its name goes into the Content-Disposition header and
// its value is sent as UTF-8.
QHttpPart textPart(const char* name, const QString& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(QLatin1StringView(name)));
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

QString translationUploadAddress(const QString& siteAddress) {
    QString base = siteAddress.trimmed();
    // A slash is added only when missing, so a base of "site" and one of "site/" both give
    // "site/lib/translate.php".
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("lib/translate.php");
}

UploadAnswer uploadLanguageFile(const TranslationUpload& upload,
                                std::chrono::milliseconds timeout) {
    UploadAnswer answer;
    QFile file(upload.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        answer.error = file.errorString();
        return answer;
    }
    const QUrl url(translationUploadAddress(upload.siteAddress));
    // Anything but an http or https address is refused before any request is made.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        answer.error = QStringLiteral("Not a web address: %1").arg(url.toString());
        return answer;
    }

    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    form.append(textPart("type", upload.appName));
    form.append(textPart("version", upload.version));
    form.append(textPart("language", upload.language));
    QHttpPart filePart;
    const QString name = QFileInfo(upload.fileName).fileName();
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader,
                       QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name());
    // The whole file is read into memory as the part's body.
    filePart.setBody(file.readAll());
    form.append(filePart);

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    QNetworkReply* reply = network.post(request, &form);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks the caller until the reply finishes; user input events are not processed meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // At most kMaxAnswerSize bytes of the answer are kept; the rest is dropped.
    const QByteArray body = reply->read(kMaxAnswerSize);
    // Success needs both no network error and an HTTP status from 1 to 399; a status of 0 means no
    // HTTP status was read.
    if (reply->error() == QNetworkReply::NoError && status > 0 && status < 400) {
        answer.answered = true;
        answer.response = QString::fromUtf8(body);
    } else {
        answer.error = reply->errorString();
    }
    return answer;
}

} // namespace quillory
