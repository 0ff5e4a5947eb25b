# An FTP server for the tests on 127.0.0.1 with one user who may write into the folder, and TLS required on
# the control and data channels. Runs until it is terminated.
import argparse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--folder", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
args = parser.parse_args()


class DataHandler(TLS_DTPHandler):
    # libcurl starts the TLS handshake of the data connection before it sends STOR; pyftpdlib would close a
    # data connection that is readable before its transfer command.
    def readable(self):
        if self._ssl_accepting:
            return True
        if not self.receive and not self._initialized:
            return False
        return self.receive


authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.folder, perm="elradfmwMT")
handler = TLS_FTPHandler
handler.certfile = args.cert
handler.keyfile = args.key
handler.tls_control_required = True
handler.tls_data_required = True
handler.dtp_handler = DataHandler
handler.authorizer = authorizer
# libcurl resumes the control connection's TLS session on the data connection, which needs a session id
# context.
handler.get_ssl_context().set_session_id(b"kvxtest-ftp")
FTPServer(("127.0.0.1", args.port), handler).serve_forever()
