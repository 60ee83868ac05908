#include "relay/relay_configuration.h"

#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>

using tagsmith::relay::RelayConfiguration;

namespace {

const QString kInvalid = QStringLiteral("中转服务配置无效，请重新下载完整工具");
const QString kKey = QString::fromLatin1(QByteArray(32, '\x11').toBase64());

QJsonObject configuration(const QJsonValue& server, const QJsonValue& key = kKey) {
    return {{QStringLiteral("licenseServer"), server}, {QStringLiteral("publicKey"), key}};
}

} // namespace

TEST(RelayConfiguration, AcceptsHttpsAndLoopbackHttpOnly) {
    const std::pair<const char*, const char*> accepted[] = {
        {"https://relay.example.com", "https://relay.example.com/v1/relay/resolve"},
        {"https://relay.example.com:8443/", "https://relay.example.com:8443/v1/relay/resolve"},
        {"http://localhost:8080", "http://localhost:8080/v1/relay/resolve"},
        {"http://127.0.0.1", "http://127.0.0.1/v1/relay/resolve"},
        {"http://[::1]:9/", "http://[::1]:9/v1/relay/resolve"},
    };
    for (const auto& [server, endpoint] : accepted) {
        const auto result = RelayConfiguration::fromJson(configuration(QString::fromLatin1(server)));
        ASSERT_TRUE(result) << server;
        EXPECT_EQ(result->endpoint(QStringLiteral("resolve")).toString(), QString::fromLatin1(endpoint));
        EXPECT_EQ(result->issuer, QByteArray(32, '\x11'));
    }
}

TEST(RelayConfiguration, RefusesEveryUnsafeOrUnusableServerOrKey) {
    const QString server = QStringLiteral("https://relay.example.com");
    QList<QJsonObject> refused{
        configuration(42),
        configuration(server, QString::fromLatin1(QByteArray(31, 'k').toBase64())),
        configuration(server, QString::fromLatin1(QByteArray(33, 'k').toBase64())),
        configuration(server, QString(kKey).remove(u'=')),
        configuration(server, 32),
        {{QStringLiteral("licenseServer"), server}},
    };
    for (const char* unsafe :
         {"http://10.0.0.5", "http://relay.example.com", "ftp://relay.example.com", "https://relay.example.com/api",
          "https://relay.example.com//", "https://relay.example.com/?", "https://relay.example.com/?region=cn",
          "https://user@relay.example.com", "https://user:secret@relay.example.com", "https:///", "relay.example.com",
          "https://relay example.com"})
        refused.append(configuration(QString::fromLatin1(unsafe)));
    for (const QJsonObject& object : refused) {
        const auto result = RelayConfiguration::fromJson(object);
        ASSERT_FALSE(result) << QJsonDocument(object).toJson().toStdString();
        EXPECT_EQ(result.error().description, kInvalid);
    }
}

// A missing or damaged file is the same fault as a bad value inside it.
TEST(RelayConfiguration, FileFailuresReadAsAnInvalidConfiguration) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("issuer-public.json"));
    EXPECT_EQ(RelayConfiguration::fromFile(path).error().description, kInvalid);
    const QByteArray valid = QJsonDocument(configuration(QStringLiteral("https://relay.example.com"))).toJson();
    for (const QByteArray& content :
         {QByteArray("{\"licenseServer\":"), QByteArray("[]"), valid + QByteArray(70000, ' '), valid}) {
        ASSERT_TRUE(tagsmith::base::writeFileAtomically(path, content));
        const auto result = RelayConfiguration::fromFile(path);
        EXPECT_EQ(result.has_value(), content == valid) << content.left(40).toStdString();
    }
}
