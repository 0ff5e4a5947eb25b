#!/usr/bin/python3
"""Copies an Agile-encrypted workbook with its password key encryptor made again for another password.

The package, its key and its integrity check stay as the producer wrote them: only the three values of the
password key encryptor (verifier input, verifier hash, encrypted key) are encrypted anew, each as long as
before, so the EncryptionInfo stream keeps its size and the compound document its layout.

    ./rekey-agile.py SOURCE OLD-PASSWORD TARGET NEW-PASSWORD

Needs Debian's python3-olefile, python3-msoffcrypto-tool and python3-cryptography.
"""
import base64
import hashlib
import re
import shutil
import struct
import sys

import olefile
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from msoffcrypto.method.ecma376_agile import ECMA376Agile

BLOCK_INPUT = bytes.fromhex("fea7d2763b4b9e79")
BLOCK_VALUE = bytes.fromhex("d7aa0f6d3061344e")
BLOCK_KEY = bytes.fromhex("146e0be7abacd0d6")


def attributes(xml, element):
    tag = re.search(r"<(?:\w+:)?%s\b[^>]*>" % element, xml).group(0)
    return tag, dict(re.findall(r'(\w+)="([^"]*)"', tag))


def derived_key(password, salt, spin, hash_name, key_bytes, block):
    h = hashlib.new(hash_name, salt + password.encode("utf-16-le")).digest()
    for i in range(spin):
        h = hashlib.new(hash_name, struct.pack("<I", i) + h).digest()
    h = hashlib.new(hash_name, h + block).digest()
    return (h + b"\x36" * key_bytes)[:key_bytes]


def aes_cbc(key, iv, data, encrypt):
    cipher = Cipher(algorithms.AES(key), modes.CBC(iv))
    worker = cipher.encryptor() if encrypt else cipher.decryptor()
    return worker.update(data) + worker.finalize()


def padded(data, size):
    return data + b"\0" * (-len(data) % size)


def main(source, old, target, new):
    shutil.copyfile(source, target)
    ole = olefile.OleFileIO(target, write_mode=True)
    info = ole.openstream("EncryptionInfo").read()
    xml = info[8:].decode("utf-8")
    tag, key = attributes(xml, "encryptedKey")
    hash_name = key["hashAlgorithm"].lower()
    salt = base64.b64decode(key["saltValue"])
    spin = int(key["spinCount"])
    key_bytes = int(key["keyBits"]) // 8
    block = int(key["blockSize"])
    iv = (salt + b"\x36" * block)[:block]

    def key_for(password, block_key):
        return derived_key(password, salt, spin, hash_name, key_bytes, block_key)

    verifier_input = aes_cbc(key_for(old, BLOCK_INPUT), iv, base64.b64decode(key["encryptedVerifierHashInput"]), False)
    secret = aes_cbc(key_for(old, BLOCK_KEY), iv, base64.b64decode(key["encryptedKeyValue"]), False)
    check = aes_cbc(key_for(old, BLOCK_VALUE), iv, base64.b64decode(key["encryptedVerifierHashValue"]), False)
    digest = hashlib.new(hash_name, verifier_input[: len(salt)]).digest()
    if check[: len(digest)] != digest:
        sys.exit("the old password does not open " + source)

    values = {
        "encryptedVerifierHashInput": aes_cbc(key_for(new, BLOCK_INPUT), iv, verifier_input, True),
        "encryptedVerifierHashValue": aes_cbc(key_for(new, BLOCK_VALUE), iv, padded(digest, block), True),
        "encryptedKeyValue": aes_cbc(key_for(new, BLOCK_KEY), iv, secret, True),
    }
    new_tag = tag
    for name, value in values.items():
        text = base64.b64encode(value).decode("ascii")
        assert len(text) == len(key[name])
        new_tag = new_tag.replace('%s="%s"' % (name, key[name]), '%s="%s"' % (name, text))
    rewritten = info[:8] + xml.replace(tag, new_tag).encode("utf-8")
    assert len(rewritten) == len(info)
    ole.write_stream("EncryptionInfo", rewritten)
    ole.close()


if __name__ == "__main__":
    main(*sys.argv[1:5])
