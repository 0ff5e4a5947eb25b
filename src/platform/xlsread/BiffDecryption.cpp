#include "platform/xlsread/BiffDecryption.h"

#include "platform/office/BiffRecords.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace xlsread {

namespace {

constexpr qsizetype BlockBytes = 1024;
constexpr quint16 RecordUsrExcl = 0x0194;
constexpr quint16 RecordFileLock = 0x0195;
constexpr quint16 RecordInterfaceHdr = 0x00E1;
constexpr quint16 RecordRrdInfo = 0x0196;
constexpr quint16 RecordRrdHead = 0x0138;

class Rc4 {
public:
    explicit Rc4(QByteArrayView key) {
        for (int i = 0; i < 256; ++i)
            m_s[i] = quint8(i);
        quint8 j = 0;
        for (int i = 0; i < 256; ++i) {
            j = quint8(j + m_s[i] + quint8(key[i % key.size()]));
            std::swap(m_s[i], m_s[j]);
        }
    }
    quint8 next() {
        m_i = quint8(m_i + 1);
        m_j = quint8(m_j + m_s[m_i]);
        std::swap(m_s[m_i], m_s[m_j]);
        return m_s[quint8(m_s[m_i] + m_s[m_j])];
    }
    QByteArray apply(QByteArrayView data) {
        QByteArray out(data.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < data.size(); ++i)
            out[i] = char(quint8(data[i]) ^ next());
        return out;
    }

private:
    std::array<quint8, 256> m_s{};
    quint8 m_i = 0;
    quint8 m_j = 0;
};

QByteArray hash(QCryptographicHash::Algorithm algorithm, QByteArrayView a, QByteArrayView b = {}) {
    QCryptographicHash h(algorithm);
    h.addData(a);
    h.addData(b);
    return h.result();
}

QByteArray blockNumber(quint32 block) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(block, bytes.data());
    return bytes;
}

QByteArray utf16(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The key of one 1024-byte block of the stream.
using BlockKey = std::function<QByteArray(quint32 block)>;

// RC4 with MD5 (RC4EncryptionHeader, version 1.1): salt, verifier and its MD5, each 16 bytes.
bool rc4Key(QByteArrayView header, const QString& password, BlockKey& key) {
    if (header.size() < 48)
        return false;
    const QByteArrayView salt = header.sliced(0, 16);
    const QByteArray truncated = hash(QCryptographicHash::Md5, utf16(password)).left(5);
    QByteArray buffer;
    for (int i = 0; i < 16; ++i)
        buffer += truncated + salt.toByteArray();
    const QByteArray base = hash(QCryptographicHash::Md5, buffer).left(5);
    key = [base](quint32 block) { return hash(QCryptographicHash::Md5, base, blockNumber(block)); };
    const QByteArray plain = Rc4(key(0)).apply(header.sliced(16, 32));
    return hash(QCryptographicHash::Md5, plain.left(16)) == plain.sliced(16, 16);
}

// CryptoAPI RC4 with SHA-1: EncryptionHeaderFlags, EncryptionHeader of its size, EncryptionVerifier.
Decryption cryptoApiKey(QByteArrayView data, const QString& password, BlockKey& key) {
    if (data.size() < 8)
        return Decryption::Damaged;
    const quint32 headerBytes = qFromLittleEndian<quint32>(data.data() + 4);
    if (headerBytes < 32 || data.size() < 8 + qsizetype(headerBytes) + 60)
        return Decryption::Damaged;
    const QByteArrayView header = data.sliced(8, headerBytes);
    const quint32 algorithm = qFromLittleEndian<quint32>(header.data() + 8);
    const quint32 hashAlgorithm = qFromLittleEndian<quint32>(header.data() + 12);
    quint32 keyBits = qFromLittleEndian<quint32>(header.data() + 16);
    if (keyBits == 0)
        keyBits = 40;
    constexpr quint32 CalgRc4 = 0x6801;
    constexpr quint32 CalgSha1 = 0x8004;
    if ((algorithm != 0 && algorithm != CalgRc4) || (hashAlgorithm != 0 && hashAlgorithm != CalgSha1) ||
        keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        return Decryption::Unsupported;
    const QByteArrayView verifier = data.sliced(8 + headerBytes);
    if (qFromLittleEndian<quint32>(verifier.data()) != 16)
        return Decryption::Damaged;
    const QByteArrayView salt = verifier.sliced(4, 16);
    const QByteArray base = hash(QCryptographicHash::Sha1, salt, utf16(password));
    key = [base, keyBits](quint32 block) {
        QByteArray k = hash(QCryptographicHash::Sha1, base, blockNumber(block)).left(int(keyBits / 8));
        if (keyBits == 40) // a 40-bit key goes into RC4 as 128 bits, the rest zero
            k.append(11, '\0');
        return k;
    };
    // The verifier and its hash are decrypted as one run of the first block's key stream.
    QByteArray encrypted = verifier.sliced(20, 16).toByteArray() + verifier.sliced(40, 20).toByteArray();
    const QByteArray plain = Rc4(key(0)).apply(encrypted);
    return hash(QCryptographicHash::Sha1, plain.left(16)) == plain.sliced(16, 20) ? Decryption::Done
                                                                                  : Decryption::WrongPassword;
}

bool neverEncrypted(quint16 type) {
    switch (type) {
    case office::biff::Bof:
    case office::biff::FilePass:
    case RecordUsrExcl:
    case RecordFileLock:
    case RecordInterfaceHdr:
    case RecordRrdInfo:
    case RecordRrdHead:
        return true;
    default:
        return false;
    }
}

// The key stream of the whole stream, by the offset of its bytes.
class StreamKey {
public:
    explicit StreamKey(BlockKey key) : m_key(std::move(key)) {}
    void decrypt(QByteArray& stream, qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to; ++at) {
            position(at);
            stream[at] = char(quint8(stream[at]) ^ m_rc4->next());
            ++m_at;
        }
    }

private:
    void position(qsizetype at) {
        const quint32 block = quint32(at / BlockBytes);
        if (!m_rc4 || block != m_block || at < m_at) {
            m_block = block;
            m_rc4.emplace(m_key(block));
            m_at = qsizetype(block) * BlockBytes;
        }
        while (m_at < at) {
            m_rc4->next();
            ++m_at;
        }
    }

    BlockKey m_key;
    std::optional<Rc4> m_rc4;
    quint32 m_block = 0;
    qsizetype m_at = 0;
};

} // namespace

Decryption decryptBiffStream(QByteArray& stream, QByteArrayView filePass, qsizetype encryptedFrom,
                             const QString& password) {
    if (filePass.size() < 6)
        return Decryption::Damaged;
    const quint16 kind = qFromLittleEndian<quint16>(filePass.data());
    const quint16 major = qFromLittleEndian<quint16>(filePass.data() + 2);
    const quint16 minor = qFromLittleEndian<quint16>(filePass.data() + 4);
    if (kind != 1)
        return Decryption::Unsupported;
    BlockKey key;
    if (major == 1 && minor == 1) {
        if (filePass.size() < 54)
            return Decryption::Damaged;
        if (!rc4Key(filePass.sliced(6), password, key))
            return Decryption::WrongPassword;
    } else if (major >= 2 && major <= 4 && minor == 2) {
        if (const Decryption found = cryptoApiKey(filePass.sliced(6), password, key);
            found != Decryption::Done)
            return found;
    } else {
        return Decryption::Unsupported;
    }
    StreamKey keys(std::move(key));
    for (qsizetype at = encryptedFrom; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        const qsizetype data = at + 4;
        const qsizetype end = std::min<qsizetype>(data + length, stream.size());
        if (!neverEncrypted(type)) {
            // A sheet's BOUNDSHEET keeps the offset of the sheet's records in the clear.
            const qsizetype clear = type == office::biff::BoundSheet ? 4 : 0;
            keys.decrypt(stream, std::min(data + clear, end), end);
        }
        at = data + length;
    }
    return Decryption::Done;
}

} // namespace xlsread
