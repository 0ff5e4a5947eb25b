#include "platform/xlsread/BiffDecryption.h"

#include "platform/office/BiffRecords.h"
#include "platform/office/PasswordBytes.h"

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

// RC4 is kept here, not taken from libcrypto as the .xlsx side takes AES: OpenSSL 3 has RC4 only in its
// legacy provider, which a system need not ship or enable, and an .xls that Excel encrypted under its
// default password must read all the same. The cipher is a dozen lines; the hashes come from Qt.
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

// The key of one 1024-byte block of the stream.
using BlockKey = std::function<QByteArray(quint32 block)>;

// RC4 with MD5 (RC4EncryptionHeader, version 1.1): salt, verifier and its MD5, each 16 bytes.
bool rc4Key(QByteArrayView header, const QString& password, BlockKey& key) {
    if (header.size() < 48)
        return false;
    const QByteArrayView salt = header.sliced(0, 16);
    const QByteArray truncated = hash(QCryptographicHash::Md5, office::passwordBytes(password)).left(5);
    QByteArray buffer;
    for (int i = 0; i < 16; ++i)
        buffer += truncated + salt.toByteArray();
    const QByteArray base = hash(QCryptographicHash::Md5, buffer).left(5);
    key = [base](quint32 block) {
        return hash(QCryptographicHash::Md5, base, office::littleEndian32(block));
    };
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
    const QByteArray base = hash(QCryptographicHash::Sha1, salt, office::passwordBytes(password));
    key = [base, keyBits](quint32 block) {
        QByteArray k =
            hash(QCryptographicHash::Sha1, base, office::littleEndian32(block)).left(int(keyBits / 8));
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

// XOR obfuscation (method 1): its tables, the password's bytes and the 16 bytes the data is XORed with.
constexpr std::array<quint16, 15> XorInitialCode{0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C,
                                                 0x0E10, 0xF1CE, 0x313E, 0x1872, 0xE139,
                                                 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
constexpr std::array<quint16, 105> XorMatrix{
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7,
    0x9DCF, 0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4,
    0x1BA8, 0x3750, 0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45,
    0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC,
    0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD,
    0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483,
    0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373,
    0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
constexpr std::array<quint8, 15> XorPad{0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                        0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

// One byte of each character, its low one unless that is zero; at most 15.
QByteArray xorPasswordBytes(const QString& password) {
    QByteArray bytes;
    for (QChar c : password.left(15))
        bytes += char(c.unicode() & 0xFF ? c.unicode() & 0xFF : c.unicode() >> 8);
    return bytes;
}

quint16 xorVerifier(const QByteArray& password) {
    quint16 verifier = 0;
    QByteArray bytes = char(password.size()) + password;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        const quint16 carry = verifier & 0x4000 ? 1 : 0;
        verifier = quint16((((verifier << 1) & 0x7FFF) | carry) ^ quint8(bytes[i]));
    }
    return verifier ^ 0xCE4B;
}

quint16 xorKey(const QByteArray& password) {
    quint16 key = XorInitialCode[size_t(password.size() - 1)];
    int element = 0x68;
    for (qsizetype i = password.size() - 1; i >= 0; --i) {
        quint8 c = quint8(password[i]);
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (c & 0x40)
                key ^= XorMatrix[size_t(element)];
            c = quint8(c << 1);
        }
    }
    return key;
}

quint8 rotateRight(quint8 value, int by) {
    return quint8((value >> by) | (value << (8 - by)));
}

std::array<quint8, 16> xorArray(const QByteArray& password) {
    const quint16 key = xorKey(password);
    const quint8 high = quint8(key >> 8);
    const quint8 low = quint8(key & 0xFF);
    std::array<quint8, 16> array{};
    const auto put = [&](qsizetype at, quint8 value, quint8 keyByte) {
        array[size_t(at)] = rotateRight(value ^ keyByte, 1);
    };
    qsizetype index = password.size();
    if (index % 2 == 1) {
        put(index, XorPad[0], high);
        --index;
        put(index, quint8(password[password.size() - 1]), low);
    }
    while (index > 0) {
        --index;
        put(index, quint8(password[index]), high);
        --index;
        put(index, quint8(password[index]), low);
    }
    index = 15;
    for (qsizetype pad = 15 - password.size(); pad > 0;) {
        put(index--, XorPad[size_t(pad--)], high);
        put(index--, XorPad[size_t(pad--)], low);
    }
    return array;
}

// Calls `decrypt(from, to, recordLength)` for the encrypted bytes of every record from `at` on: all its data
// but for the records that are never encrypted and the sheet offset of a BOUNDSHEET.
template <typename Decrypt> void forEachEncrypted(QByteArray& stream, qsizetype at, Decrypt decrypt) {
    while (at + 4 <= stream.size()) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        const qsizetype data = at + 4;
        const qsizetype end = std::min<qsizetype>(data + length, stream.size());
        if (!neverEncrypted(type)) {
            const qsizetype clear = type == office::biff::BoundSheet ? 4 : 0;
            decrypt(std::min(data + clear, end), end, length);
        }
        at = data + length;
    }
}

Decryption decryptXor(QByteArray& stream, QByteArrayView filePass, qsizetype encryptedFrom,
                      const QString& password) {
    const QByteArray bytes = xorPasswordBytes(password);
    if (bytes.isEmpty())
        return Decryption::WrongPassword;
    if (xorVerifier(bytes) != qFromLittleEndian<quint16>(filePass.data() + 4) ||
        xorKey(bytes) != qFromLittleEndian<quint16>(filePass.data() + 2))
        return Decryption::WrongPassword;
    const std::array<quint8, 16> array = xorArray(bytes);
    // The byte at a stream offset takes the array's byte at that offset plus the record's length.
    forEachEncrypted(stream, encryptedFrom, [&](qsizetype from, qsizetype to, quint16 length) {
        for (qsizetype at = from; at < to; ++at)
            stream[at] = char(rotateRight(quint8(stream[at]) ^ array[size_t((at + length) % 16)], 5));
    });
    return Decryption::Done;
}

} // namespace

Decryption decryptBiffStream(QByteArray& stream, QByteArrayView filePass, qsizetype encryptedFrom,
                             const QString& password) {
    if (filePass.size() < 6)
        return Decryption::Damaged;
    const quint16 kind = qFromLittleEndian<quint16>(filePass.data());
    if (kind == 0)
        return decryptXor(stream, filePass, encryptedFrom, password);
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
    forEachEncrypted(stream, encryptedFrom,
                     [&](qsizetype from, qsizetype to, quint16) { keys.decrypt(stream, from, to); });
    return Decryption::Done;
}

} // namespace xlsread
