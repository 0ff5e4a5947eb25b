# An FTP server for the tests on 127.0.0.1 with one user who may write into the folder, and TLS required on
# the control and data channels. Runs until it is terminated.
import argparse
import errno
import os
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--folder", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
# A full disk: the writes of all uploads together fail once they reach this many bytes.
parser.add_argument("--quota", type=int)
# As some servers do, a rename onto an existing file is refused.
parser.add_argument("--no-replace", action="store_true")
# A line that trickles: once TLS is up, each data connection sends and takes this many bytes a second.
parser.add_argument("--trickle", type=int)
args = parser.parse_args()
written = 0


class LimitedFile:
    def __init__(self, file):
        self._file = file

    def write(self, data):
        global written
        room = max(args.quota - written, 0)
        if len(data) > room:
            self._file.write(data[:room])
            written += room
            raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
        written += len(data)
        return self._file.write(data)

    def __getattr__(self, name):
        return getattr(self._file, name)


class ServerFS(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        return LimitedFile(file) if args.quota is not None and "w" in mode else file

    def rename(self, src, dst):
        if args.no_replace and os.path.exists(dst):
            raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        super().rename(src, dst)


class DataHandler(TLS_DTPHandler):
    # libcurl starts the TLS handshake of the data connection before it sends STOR; pyftpdlib would close a
    # data connection that is readable before its transfer command.
    def readable(self):
        if self._ssl_accepting:
            return True
        if not self.receive and not self._initialized:
            return False
        return self.receive


class TrickleDataHandler(DataHandler):
    # The whole server waits with the line: only the data connection's client is there to notice.
    def send(self, data):
        if not self._ssl_established:
            # Nothing before the handshake is done: written while it ends, the data would go out whole.
            return 0
        time.sleep(1)
        return super().send(data[: args.trickle])

    def recv(self, buffer_size):
        if not self._ssl_established:
            return super().recv(buffer_size)
        time.sleep(1)
        return super().recv(min(buffer_size, args.trickle))


authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.folder, perm="elradfmwMT")
handler = TLS_FTPHandler
handler.certfile = args.cert
handler.keyfile = args.key
handler.tls_control_required = True
handler.tls_data_required = True
handler.dtp_handler = TrickleDataHandler if args.trickle else DataHandler
handler.authorizer = authorizer
handler.abstracted_fs = ServerFS
# libcurl resumes the control connection's TLS session on the data connection, which needs a session id
# context.
handler.get_ssl_context().set_session_id(b"kvxtest-ftp")
FTPServer(("127.0.0.1", args.port), handler).serve_forever()
