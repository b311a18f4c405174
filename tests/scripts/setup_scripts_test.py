#!/usr/bin/env python3
"""Cases for ./run and scripts/install-deps, each run in a small tree of its own with stand-ins on the
PATH for what they start: the package tools, the display server, the stand-in service and the client.
The stand-ins write their process ids and what they were asked to do into STATE."""
import fcntl
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import termios
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")

# Package tools: a package counts as installed once an install has run; an install holds the package
# manager's lock for a moment, and one that finds it taken fails at once, as dpkg's frontend lock does.
DPKG_QUERY = """#!/bin/bash
[[ -e "$STATE/installed" ]] || exit 1
printf 'install ok installed'
"""
APT_GET = """#!/bin/bash
for arg; do
    case $arg in
    update) exit 0 ;;
    install)
        mkdir "$STATE/dpkg-lock" 2>/dev/null || {
            echo "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2
            exit 100
        }
        sleep 1
        echo install >>"$STATE/installs"
        touch "$STATE/installed"
        rmdir "$STATE/dpkg-lock"
        exit 0 ;;
    esac
done
exit 1
"""
SUDO = """#!/bin/bash
exec "$@"
"""

# The display server says its number once it takes clients and, as Xvfb does, takes HUP as a reset,
# not an end; the stand-in service listens on its port and its chat port (the bundle's 7397 unless
# told) and outlives HUP too; the client runs until it is ended, and takes a moment to quit on TERM,
# as the real one does. Each writes its process id and its arguments into STATE.
XVFB = """#!/bin/bash
trap '' HUP
echo $$ >"$STATE/display.pid"
echo 99 >&3
exec sleep 600
"""
STANDIN = """#!/bin/bash
trap '' HUP
echo "$@" >"$STATE/standin.args"
echo $$ >"$STATE/standin.pid"
exec python3 -c '
import socket, sys, time
args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
sockets = []
for port in (args["--port"], args.get("--chat-port", "7397")):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", int(port)))
    s.listen()
    sockets.append(s)
time.sleep(600)
' "$@"
"""
CLIENT = """#!/bin/bash
echo "$@" >"$STATE/client.args"
echo "$VELMORA_HOME" >"$STATE/client.home"
if [[ -n "${CLIENT_STATUS:-}" ]]; then
    echo $$ >"$STATE/client.pid"
    exit "$CLIENT_STATUS"
fi
exec python3 -c '
import os, signal, sys, time
def quit(*_):
    time.sleep(0.5)
    sys.exit(0)
signal.signal(signal.SIGTERM, quit)
with open(os.environ["STATE"] + "/client.pid", "w") as f:
    f.write(str(os.getpid()))
time.sleep(600)
'
"""
# A terminal's shell: when the terminal closes it sends HUP to its jobs and ends, and the terminal
# then sends HUP to the jobs of the foreground again.
TERMINAL_SHELL = """
./run &
trap 'kill -HUP $!; exit 129' HUP
wait
"""
# The build tool: configuring makes the build folder; each build says what it was asked to build.
CMAKE = """#!/bin/bash
if [[ "$1" == --build ]]; then
    echo "$@" >>"$STATE/builds"
    exit 0
fi
while [[ $# -gt 0 ]]; do
    [[ "$1" == -B ]] && mkdir -p "$2" && touch "$2/build.ninja"
    shift
done
"""

def write(path, text, mode=0o755):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, mode)


def free_port():
    """A free port whose next one is free too: ./run puts the chat server on the service port + 1."""
    while True:
        with socket.socket() as s, socket.socket() as chat:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
            if port >= 65535:
                continue
            try:
                chat.bind(("127.0.0.1", port + 1))
            except OSError:
                continue
            return port


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child of ours that ended but is not reaped yet is gone too.
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class SetupScriptsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.state = os.path.join(self.root, "state")
        os.makedirs(self.state)
        bin_dir = os.path.join(self.root, "bin")
        for name, text in [("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO), ("Xvfb", XVFB),
                           ("cmake", CMAKE)]:
            write(os.path.join(bin_dir, name), text)
        self.env = dict(os.environ, STATE=self.state, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                        VELMORA_INSTALL_LOCK=os.path.join(self.state, "install.lock"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "VELMORA_HOME"):
            self.env.pop(name, None)
        self.started = []

    def tearDown(self):
        for pid in self.started:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.tmp.cleanup()

    def pid_of(self, name, wait=30):
        path = os.path.join(self.state, name + ".pid")
        end = time.monotonic() + wait
        while time.monotonic() < end:
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    text = f.read().strip()
                if text:
                    pid = int(text)
                    self.started.append(pid)
                    return pid
            time.sleep(0.05)
        self.fail(f"{name} never started")

    def install_deps(self):
        script = os.path.join(self.root, "scripts", "install-deps")
        os.makedirs(os.path.dirname(script), exist_ok=True)
        shutil.copy(os.path.join(ROOT, "scripts", "install-deps"), script)
        return script

    def test_two_installs_started_together_both_succeed_and_install_once(self):
        script = self.install_deps()
        runs = [subprocess.Popen([script], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True) for _ in range(2)]
        outputs = [run.communicate(timeout=120)[0] for run in runs]
        for run, output in zip(runs, outputs):
            self.assertEqual(run.returncode, 0, output)
        with open(os.path.join(self.state, "installs"), encoding="utf-8") as f:
            self.assertEqual(f.read().split(), ["install"], outputs)

    def test_nothing_installs_when_everything_is_there(self):
        script = self.install_deps()
        open(os.path.join(self.state, "installed"), "w").close()
        run = subprocess.run([script], env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual((run.returncode, run.stdout), (0, ""), run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.state, "installs")))

    def run_tree(self):
        """A tree for ./run whose install does nothing, with stand-ins for what it builds and starts."""
        write(os.path.join(self.root, "scripts", "install-deps"), "#!/bin/bash\n")
        shutil.copy(os.path.join(ROOT, "run"), os.path.join(self.root, "run"))
        for name in ("display", "build"):
            shutil.copy(os.path.join(ROOT, "scripts", name), os.path.join(self.root, "scripts", name))
        write(os.path.join(self.root, "build", "debug", "tools", "standin", "velmora-standin"), STANDIN)
        write(os.path.join(self.root, "build", "debug", "app", "velmora"), CLIENT)

    def run_env(self, extra_env=None):
        return dict(self.env, VELMORA_PORT=str(free_port()), **(extra_env or {}))

    def start_run(self, extra_env=None):
        self.run_tree()
        run = subprocess.Popen([os.path.join(self.root, "run")], cwd=self.root, env=self.run_env(extra_env),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.started.append(run.pid)
        return run

    def forget_pids(self):
        for name in ("client", "standin", "display"):
            path = os.path.join(self.state, name + ".pid")
            if os.path.exists(path):
                os.remove(path)

    def read_state(self, name):
        with open(os.path.join(self.state, name), encoding="utf-8") as f:
            return f.read()

    def assert_all_stopped(self, pids, output):
        end = time.monotonic() + 10
        while time.monotonic() < end and any(alive(pid) for pid in pids.values()):
            time.sleep(0.05)
        self.assertEqual([name for name, pid in pids.items() if alive(pid)], [], output)

    def test_a_signal_to_run_stops_the_client_the_standin_and_the_display(self):
        # A second signal soon after the first (a closing terminal's HUP after its shell's, Ctrl-C
        # pressed twice) comes while the client is still quitting; the stop goes on all the same.
        for signals, status in [([signal.SIGTERM], 143), ([signal.SIGINT], 130), ([signal.SIGHUP], 129),
                                ([signal.SIGHUP, signal.SIGHUP], 129), ([signal.SIGINT, signal.SIGTERM], 130),
                                ([signal.SIGINT, signal.SIGINT], 130)]:
            with self.subTest(signals=[sig.name for sig in signals]):
                self.forget_pids()
                run = self.start_run()
                pids = {name: self.pid_of(name) for name in ("display", "standin", "client")}
                for i, sig in enumerate(signals):
                    if i:
                        time.sleep(0.05)
                    os.kill(run.pid, sig)
                output = run.communicate(timeout=60)[0]
                self.assertEqual(run.returncode, status, output)
                self.assert_all_stopped(pids, output)

    def test_closing_the_terminal_stops_everything_run_started(self):
        self.run_tree()
        master, slave = os.openpty()

        def in_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        shell = subprocess.Popen(["bash", "-c", TERMINAL_SHELL], cwd=self.root, env=self.run_env(), stdin=slave,
                                 stdout=slave, stderr=slave, preexec_fn=in_terminal)
        self.started.append(shell.pid)
        os.close(slave)
        try:
            pids = {name: self.pid_of(name) for name in ("display", "standin", "client")}
        finally:
            os.close(master)
        shell.wait(timeout=60)
        self.assert_all_stopped(pids, "")

    def test_two_runs_on_two_service_ports_each_have_a_chat_port_of_their_own(self):
        runs = []
        for i in range(2):
            state = os.path.join(self.state, str(i))
            os.makedirs(state)
            self.state = state
            runs.append((self.start_run({"STATE": state}), state))
            self.pid_of("client")
        chat_ports = []
        for run, state in runs:
            self.state = state
            standin = self.pid_of("standin")
            args = self.read_state("standin.args").split()
            self.assertIn("--chat-port", args)
            chat_port = args[args.index("--chat-port") + 1]
            self.assertTrue(alive(standin), "the stand-in could not listen on its chat port " + chat_port)
            client_args = self.read_state("client.args").split()
            self.assertEqual(client_args[client_args.index("--chat-port") + 1], chat_port)
            chat_ports.append(chat_port)
            run.terminate()
            run.communicate(timeout=60)
        self.assertNotEqual(chat_ports[0], chat_ports[1])

    def arg_after(self, args, name):
        words = args.split()
        return words[words.index(name) + 1]

    def test_two_runs_in_one_checkout_keep_their_homes_and_pictures_apart(self):
        # The second run starts while the first plays its tour: on another port it gets a home and a
        # picture folder of its own; on the same port it refuses before it wipes anything.
        for second_port_differs in (True, False):
            with self.subTest(second_port_differs=second_port_differs):
                base = self.state
                first_state = os.path.join(base, "first-%d" % second_port_differs)
                os.makedirs(first_state)
                self.state = first_state
                first_env = self.run_env({"STATE": first_state})
                self.run_tree()
                first = subprocess.Popen([os.path.join(self.root, "run")], cwd=self.root, env=first_env,
                                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.started.append(first.pid)
                self.pid_of("client")
                home = self.read_state("client.home").strip()
                shots = self.arg_after(self.read_state("client.args"), "--screenshots")
                os.makedirs(shots, exist_ok=True)
                for folder in (home, shots):
                    open(os.path.join(folder, "kept.png"), "w").close()

                second_state = os.path.join(base, "second-%d" % second_port_differs)
                os.makedirs(second_state)
                second_env = dict(first_env, STATE=second_state)
                if second_port_differs:
                    second_env["VELMORA_PORT"] = str(free_port())
                second = subprocess.Popen([os.path.join(self.root, "run")], cwd=self.root, env=second_env,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.started.append(second.pid)
                if second_port_differs:
                    self.state = second_state
                    self.pid_of("client")
                    second_home = self.read_state("client.home").strip()
                    second_shots = self.arg_after(self.read_state("client.args"), "--screenshots")
                    self.assertNotEqual(second_home, home)
                    self.assertNotEqual(second_shots, shots)
                    second.terminate()
                    output = second.communicate(timeout=60)[0]
                else:
                    output = second.communicate(timeout=60)[0]
                    self.assertEqual(second.returncode, 1, output)
                    self.assertIn("another ./run uses port " + first_env["VELMORA_PORT"], output)
                for folder in (home, shots):
                    self.assertTrue(os.path.exists(os.path.join(folder, "kept.png")), (folder, output))
                first.terminate()
                first.communicate(timeout=60)
                self.state = base

    def test_run_builds_only_the_client_and_the_standin(self):
        run = self.start_run({"CLIENT_STATUS": "0"})
        output = run.communicate(timeout=60)[0]
        self.assertEqual(run.returncode, 0, output)
        builds = self.read_state("builds").splitlines()
        self.assertEqual(len(builds), 1, builds)
        words = builds[0].split()
        targets = {words[i + 1] for i, word in enumerate(words) if word == "--target"}
        self.assertEqual(targets, {"velmora", "velmora-standin"}, builds)

    def test_the_client_ending_ends_run_with_its_status_and_stops_the_rest(self):
        run = self.start_run({"CLIENT_STATUS": "3"})
        pids = {name: self.pid_of(name) for name in ("display", "standin")}
        output = run.communicate(timeout=60)[0]
        self.assertEqual(run.returncode, 3, output)
        self.assert_all_stopped(pids, output)


if __name__ == "__main__":
    unittest.main()
