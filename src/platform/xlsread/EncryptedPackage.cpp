/*
 * Turns the two streams of an encrypted Office package back into plain ZIP bytes.
 * decryptOfficePackage reads the version at the head of the info stream and hands over to
 * decryptStandard or decryptAgile. Both stretch the password through a long run of hashes, prove
 * the resulting key against a verifier kept in the info, and only then decrypt the package, whose
 * declared size splitPackage takes off the front. Hashing and AES go through Crypto(), so its
 * loaded flag is checked before either scheme runs.
 */
#include "platform/xlsread/EncryptedPackage.h"

#include "platform/office/CryptoLibrary.h"
#include "platform/office/PasswordBytes.h"
#include "platform/office/XmlProlog.h"
#include "platform/office/XmlShape.h"

#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace xlsread {

using namespace office;

namespace {

// Excel spins 100,000 times; a file that asks for far more only makes the reader hang.
constexpr quint32 LargestSpinCount = 10'000'000;
// Agile packages are encrypted in runs of this many bytes, each under its own IV. It is a multiple
// of the 16-byte AES block, so only the last run can end in a partial block.
constexpr qsizetype SegmentBytes = 4096;

// Owns one hash context that is reused for message after message. Copying is disabled because two
// owners would free the same context. Ask valid() before the first hash: the name may be unknown
// to libcrypto.
class Digest {
public:
    explicit Digest(const char* name) : m_md(Crypto().get_digestbyname(name)), m_ctx(Crypto().md_ctx_new()) {}
    ~Digest() { Crypto().md_ctx_free(m_ctx); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;
    bool valid() const { return m_md && m_ctx; }

    // Hashes the parts as if they were joined end to end. digest_init restarts the context, so
    // nothing carries over from the previous call, even one that failed halfway.
    QByteArray operator()(std::initializer_list<QByteArrayView> parts) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (Crypto().digest_init(m_ctx, m_md, nullptr) != 1)
            return {};
        for (QByteArrayView part : parts)
            if (Crypto().digest_update(m_ctx, part.data(), size_t(part.size())) != 1)
                return {};
        if (Crypto().digest_final(m_ctx, out, &size) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char*>(out), int(size));
    }

private:
    // Belongs to libcrypto's own table, so unlike the context it is not freed.
    const EVP_MD* m_md;
    EVP_MD_CTX* m_ctx;
};

// AES without padding; "" when the key, the IV or the length does not fit the cipher.
QByteArray decrypt(const char* cipherName, const QByteArray& key, const QByteArray& iv, QByteArrayView data) {
    const EVP_CIPHER* cipher = Crypto().get_cipherbyname(cipherName);
    if (!cipher || data.size() % 16 != 0)
        return {};
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(Crypto().cipher_ctx_new(),
                                                                         Crypto().cipher_ctx_free);
    // libcrypto is not told how long the key and IV are and reads what the cipher calls for, so
    // callers must size both beforehand. ECB uses no IV, hence the null for an empty one.
    if (!ctx || Crypto().decrypt_init(
                    ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                    iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData())) != 1)
        return {};
    // The true length comes from the package's size field, not from padding. With padding left on,
    // decrypt_final would check the last block for it and reject ordinary data.
    Crypto().set_padding(ctx.get(), 0);
    // One block more than the input, the room libcrypto asks for in a decrypt_update.
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    if (Crypto().decrypt_update(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                                reinterpret_cast<const unsigned char*>(data.data()), int(data.size())) != 1 ||
        Crypto().decrypt_final(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
        return {};
    out.truncate(written + last);
    return out;
}

// A key or IV cut or padded with 0x36 to its length.
QByteArray fitted(QByteArray bytes, qsizetype size) {
    // A 64-byte SHA-512 hash asked for 32 bytes loses its second half; a 20-byte SHA-1 hash asked
    // for 32 gains twelve filler bytes.
    if (bytes.size() >= size)
        return bytes.left(size);
    return bytes + QByteArray(size - bytes.size(), '\x36');
}

// The stream's declared size, then its encrypted bytes.
bool splitPackage(const QByteArray& encrypted, quint64& size, QByteArrayView& data) {
    if (encrypted.size() < 8)
        return false;
    size = qFromLittleEndian<quint64>(encrypted.constData());
    // A view into `encrypted`, which must outlive it.
    data = QByteArrayView(encrypted).sliced(8);
    // The data may be longer than the size, as encryption fills up the last block: 10,001 bytes
    // take 10,016. A size beyond the data is refused, which also bounds what decryptAgile
    // reserves.
    return size <= quint64(data.size());
}

// Standard encryption: one AES key from the password through SHA-1, the package in ECB mode.
PackageDecryption decryptStandard(const QByteArray& info, const QByteArray& encrypted,
                                  const QString& password, QByteArray& package) {
    if (info.size() < 12)
        return PackageDecryption::Damaged;
    const quint32 headerSize = qFromLittleEndian<quint32>(info.constData() + 8);
    // The subtraction cannot wrap, since info holds at least 12 bytes here. The lower bound covers
    // the fixed fields read below, which end at byte 20 of the header.
    if (headerSize < 32 || headerSize > quint32(info.size()) - 12)
        return PackageDecryption::Damaged;
    const char* header = info.constData() + 12;
    const quint32 flags = qFromLittleEndian<quint32>(header);
    const quint32 algorithm = qFromLittleEndian<quint32>(header + 8);
    const quint32 hashAlgorithm = qFromLittleEndian<quint32>(header + 12);
    const quint32 keyBits = qFromLittleEndian<quint32>(header + 16);
    constexpr quint32 AesFlag = 0x20;
    const char* cipher = nullptr;
    if ((algorithm == 0x660E || (algorithm == 0 && (flags & AesFlag))) && keyBits == 128)
        cipher = "AES-128-ECB";
    else if (algorithm == 0x660F && keyBits == 192)
        cipher = "AES-192-ECB";
    else if (algorithm == 0x6610 && keyBits == 256)
        cipher = "AES-256-ECB";
    // A hash id of 0 is taken like 0x8004: both go on with SHA-1.
    if (!cipher || (hashAlgorithm != 0 && hashAlgorithm != 0x8004))
        return PackageDecryption::Unsupported;
    const qsizetype verifierAt = 12 + qsizetype(headerSize);
    // The verifier block takes 72 bytes, so a 140-byte header puts it at 152 and info must hold at
    // least 224. The 4 bytes before the hash are not read.
    if (info.size() < verifierAt + 4 + 16 + 16 + 4 + 32)
        return PackageDecryption::Damaged;
    const char* verifier = info.constData() + verifierAt;
    if (qFromLittleEndian<quint32>(verifier) != 16)
        return PackageDecryption::Damaged;
    const QByteArray salt(verifier + 4, 16);
    const QByteArray encryptedVerifier(verifier + 20, 16);
    const QByteArray encryptedVerifierHash(verifier + 40, 32);

    Digest sha1("SHA1");
    if (!sha1.valid())
        return PackageDecryption::Unsupported;
    QByteArray hash = sha1({salt, passwordBytes(password)});
    // The round count is fixed here, whereas Agile files state their own. The counter goes before
    // the hash in each round, but the block number after it in the last step; swapping either
    // order gives another key.
    for (quint32 i = 0; i < 50000; ++i)
        hash = sha1({littleEndian32(i), hash});
    hash = sha1({hash, littleEndian32(0)});
    // The hash is XORed into the first 20 bytes of each pad. The two digests together give 40
    // bytes, enough for the longest key: AES-256 takes all 20 of the first and 12 of the second.
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5c');
    for (qsizetype i = 0; i < hash.size(); ++i) {
        inner[i] = char(inner[i] ^ hash[i]);
        outer[i] = char(outer[i] ^ hash[i]);
    }
    const QByteArray key = (sha1({inner}) + sha1({outer})).left(keyBits / 8);

    const QByteArray plainVerifier = decrypt(cipher, key, {}, encryptedVerifier);
    const QByteArray verifierHash = decrypt(cipher, key, {}, encryptedVerifierHash);
    if (plainVerifier.isEmpty() || verifierHash.size() < 20)
        return PackageDecryption::Damaged;
    // Only 20 of the 32 decrypted bytes are the SHA-1 hash; the rest fills the last block. This
    // test must precede the package: without padding, a wrong key yields garbage and no error.
    if (sha1({plainVerifier}) != verifierHash.left(20))
        return PackageDecryption::WrongPassword;
    quint64 size = 0;
    QByteArrayView data;
    if (!splitPackage(encrypted, size, data))
        return PackageDecryption::Damaged;
    package = decrypt(cipher, key, {}, data.first(data.size() - data.size() % 16));
    // Bytes past the last whole block were dropped above. Of 35 bytes 32 are decrypted, so a
    // declared size of 33 ends here.
    if (quint64(package.size()) < size)
        return PackageDecryption::Damaged;
    package.truncate(qsizetype(size));
    return PackageDecryption::Decrypted;
}

// The parameters of Agile encryption that this reader uses, from the XML of its EncryptionInfo.
struct AgileKey {
    QByteArray salt;
    QString hash;
    QString cipher;
    QString chaining;
    int keyBits = 0;
    int blockSize = 0;
    int hashSize = 0;
    quint32 spinCount = 0;
    // This and the next two fields are used only from the password's encryptedKey element, not
    // from keyData.
    QByteArray verifierInput;
    QByteArray verifierHash;
    QByteArray keyValue;
};

// Overwrites every field, so the last of several matching elements counts. A missing or unreadable
// number becomes 0 and missing bytes become empty, which decryptAgile and agileAlgorithms test for
// where it matters.
void readAgileAttributes(const QXmlStreamAttributes& attributes, AgileKey& key) {
    const auto text = [&](const char* name) { return attributes.value(QLatin1String(name)).toString(); };
    const auto bytes = [&](const char* name) {
        return QByteArray::fromBase64(attributes.value(QLatin1String(name)).toLatin1());
    };
    key.salt = bytes("saltValue");
    key.hash = text("hashAlgorithm");
    key.cipher = text("cipherAlgorithm");
    key.chaining = text("cipherChaining");
    key.keyBits = text("keyBits").toInt();
    key.blockSize = text("blockSize").toInt();
    key.hashSize = text("hashSize").toInt();
    key.spinCount = text("spinCount").toUInt();
    key.verifierInput = bytes("encryptedVerifierHashInput");
    key.verifierHash = bytes("encryptedVerifierHashValue");
    key.keyValue = bytes("encryptedKeyValue");
}

// The libcrypto names of an Agile key's hash and cipher; false for what this reader does not take.
bool agileAlgorithms(const AgileKey& key, QByteArray& hash, QByteArray& cipher) {
    static const char* const hashes[] = {"SHA1", "SHA256", "SHA384", "SHA512", "MD5"};
    // `hash` must come in empty: it stays so when no name matches, and that is how an unknown hash
    // is noticed below.
    for (const char* h : hashes)
        if (key.hash.compare(QLatin1String(h), Qt::CaseInsensitive) == 0)
            hash = h;
    if (hash.isEmpty() || key.cipher != u"AES" || key.chaining != u"ChainingModeCBC" || key.blockSize != 16 ||
        (key.keyBits != 128 && key.keyBits != 192 && key.keyBits != 256))
        return false;
    cipher = "AES-" + QByteArray::number(key.keyBits) + "-CBC";
    return true;
}

// Needs at least 8 bytes of info, which decryptOfficePackage has checked. The password is judged
// before `encrypted` is looked at, so a wrong one is reported even when the package itself is
// missing or cut short.
PackageDecryption decryptAgile(const QByteArray& info, const QByteArray& encrypted, const QString& password,
                               QByteArray& package) {
    AgileKey data;
    AgileKey user;
    bool hasData = false;
    bool hasUser = false;
    const QByteArrayView descriptor = QByteArrayView(info).sliced(8);
    if (!checkXmlShape(descriptor).isEmpty())
        return PackageDecryption::Damaged;
    QXmlStreamReader xml(descriptor.toByteArray());
    if (!readToRootElement(xml))
        return PackageDecryption::Damaged;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"keyData") {
            readAgileAttributes(xml.attributes(), data);
            hasData = true;
        } else if (xml.name() == u"encryptedKey" &&
                   xml.namespaceUri() == u"http://schemas.microsoft.com/office/2006/keyEncryptor/password") {
            readAgileAttributes(xml.attributes(), user);
            hasUser = true;
        }
    }
    // A parse error also ends the loop above, so it has to be told apart from a normal end here.
    if (xml.hasError() || !hasData)
        return PackageDecryption::Damaged;
    if (!hasUser)
        return PackageDecryption::Unsupported; // opened by certificate only
    QByteArray hashName, cipher, dataHash, dataCipher;
    // The two elements may name different algorithms: the user's protect the package key, the
    // data's protect the package. The spin count comes from the file and sets the length of the
    // loop below, hence its cap.
    if (!agileAlgorithms(user, hashName, cipher) || !agileAlgorithms(data, dataHash, dataCipher) ||
        user.spinCount > LargestSpinCount)
        return PackageDecryption::Unsupported;
    Digest hash(hashName.constData());
    Digest segmentHash(dataHash.constData());
    if (!hash.valid() || !segmentHash.valid())
        return PackageDecryption::Unsupported;
    if (user.salt.isEmpty() || data.salt.isEmpty() || user.verifierInput.isEmpty() || user.keyValue.isEmpty())
        return PackageDecryption::Damaged;

    QByteArray spun = hash({user.salt, passwordBytes(password)});
    for (quint32 i = 0; i < user.spinCount; ++i)
        spun = hash({littleEndian32(i), spun});
    // The costly spun hash is made once; each purpose then gets its own key by hashing a different
    // constant after it.
    const auto keyFor = [&](const char* block) {
        return fitted(hash({spun, QByteArray::fromHex(block)}), user.keyBits / 8);
    };
    // The salt itself serves as IV for all three values, while package segments hash theirs.
    const QByteArray iv = fitted(user.salt, user.blockSize);
    const QByteArray input = decrypt(cipher, keyFor("fea7d2763b4b9e79"), iv, user.verifierInput);
    const QByteArray value = decrypt(cipher, keyFor("d7aa0f6d3061344e"), iv, user.verifierHash);
    const QByteArray secret = decrypt(cipher, keyFor("14bb1d44831772c7"), iv, user.keyValue);
    if (input.isEmpty() || value.isEmpty() || secret.size() < data.keyBits / 8)
        return PackageDecryption::Damaged;
    // The input is cut to the salt's length and the stored value to the hash's, which drops the
    // filler of their last blocks.
    const QByteArray inputHash = hash({input.left(user.salt.size())});
    if (inputHash != value.left(inputHash.size()))
        return PackageDecryption::WrongPassword;
    // The password's keys only unwrap this one; the package is encrypted under it.
    const QByteArray key = secret.left(data.keyBits / 8);

    quint64 size = 0;
    QByteArrayView bytes;
    if (!splitPackage(encrypted, size, bytes))
        return PackageDecryption::Damaged;
    package.clear();
    package.reserve(qsizetype(size));
    // A size of 10,000 takes three segments, starting at 0, 4096 and 8192; the surplus is cut off
    // after the loop.
    for (quint32 segment = 0; quint64(package.size()) < size; ++segment) {
        const qsizetype from = qsizetype(segment) * SegmentBytes;
        if (from >= bytes.size())
            return PackageDecryption::Damaged;
        const QByteArrayView chunk = bytes.sliced(from, std::min(SegmentBytes, bytes.size() - from));
        // The IV depends only on the data salt and the segment's number, so no segment needs the
        // one before it.
        const QByteArray plain =
            decrypt(dataCipher, key, fitted(segmentHash({data.salt, littleEndian32(segment)}), 16),
                    chunk.first(chunk.size() - chunk.size() % 16));
        // Also reached when fewer than 16 bytes are left, as the chunk is then cut to nothing.
        if (plain.isEmpty())
            return PackageDecryption::Damaged;
        package += plain;
    }
    package.truncate(qsizetype(size));
    return PackageDecryption::Decrypted;
}

} // namespace

PackageDecryption decryptOfficePackage(const QByteArray& info, const QByteArray& encrypted,
                                       const QString& password, QByteArray& package) {
    package.clear();
    if (!Crypto().loaded)
        return PackageDecryption::NoLibrary;
    if (info.size() < 8)
        return PackageDecryption::Damaged;
    const quint16 major = qFromLittleEndian<quint16>(info.constData());
    const quint16 minor = qFromLittleEndian<quint16>(info.constData() + 2);
    PackageDecryption result = PackageDecryption::Unsupported;
    // Version 4.4 is Agile, and 2.2, 3.2 and 4.2 are Standard. Any other pair, such as 3.3, stays
    // Unsupported.
    if (major == 4 && minor == 4)
        result = decryptAgile(info, encrypted, password, package);
    else if (major >= 2 && major <= 4 && minor == 2)
        result = decryptStandard(info, encrypted, password, package);
    // decryptAgile may fail after some segments are already appended; the caller must not receive
    // part of a package.
    if (result != PackageDecryption::Decrypted)
        package.clear();
    return result;
}

} // namespace xlsread
