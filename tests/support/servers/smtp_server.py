# An SMTP server for the tests on 127.0.0.1 that keeps every message in a Maildir, with an optional login,
# STARTTLS or implicit TLS. Runs until it is terminated.
import argparse
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--maildir", required=True)
parser.add_argument("--user")
parser.add_argument("--password")
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--implicit", action="store_true")
args = parser.parse_args()


def authenticate(server, session, envelope, mechanism, data):
    ok = (isinstance(data, LoginPassword) and data.login.decode() == args.user
          and data.password.decode() == args.password)
    return AuthResult(success=ok, handled=False)


context = None
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

options = dict(hostname="127.0.0.1", port=args.port)
if args.user:
    # aiosmtpd counts only STARTTLS as TLS; an implicit TLS connection is one from the first byte.
    options.update(authenticator=authenticate, auth_required=True,
                   auth_require_tls=bool(context) and not args.implicit)
if context and args.implicit:
    options.update(ssl_context=context)
elif context:
    options.update(tls_context=context, require_starttls=True)

controller = Controller(Mailbox(args.maildir), **options)
controller.start()
threading.Event().wait()
