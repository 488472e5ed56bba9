#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace helptest
{

/** A TCP port on 127.0.0.1 held for as long as this lives: bound and never listening, so a connection to
    it is refused as to a closed port, while no search for a free port (a bind to port 0, or a bind of
    that port without SO_REUSEPORT) is handed it. Made `shareable`, a server this test starts that binds
    with SO_REUSEPORT, as coturn binds all its listeners, can bind the port beside it. */
class HeldPort
{
public:
    explicit HeldPort(bool shareable = false)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (fd < 0 || (shareable && ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0))
            throw std::runtime_error("no socket to hold a port with");
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no free port");
        port = ntohs(a.sin_port);
    }
    HeldPort(HeldPort&& other) noexcept : fd(std::exchange(other.fd, -1)), port(other.port) {}
    HeldPort& operator=(HeldPort&& other) noexcept
    {
        std::swap(fd, other.fd);
        std::swap(port, other.port);
        return *this;
    }
    ~HeldPort()
    {
        if (fd >= 0)
            ::close(fd);
    }

    int number() const { return port; }

private:
    int fd = -1;
    int port = 0;
};

inline bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

/** A test certificate authority made with the openssl command, and a server certificate it signed for
    "relay.test" and 127.0.0.1 (so "localhost" is a wrong name for it). */
struct TestCa
{
    std::filesystem::path folder, caFile, serverCert, serverKey, otherCaFile;

    /** One authority for the whole test process: the relay's TLS context keeps the anchors it loaded first.
     */
    static TestCa& shared()
    {
        static TestCa* ca = []
        {
            char pattern[] = "/tmp/help-ca-XXXXXX";
            auto* made = new TestCa(::mkdtemp(pattern));
            std::atexit([] { std::filesystem::remove_all(shared().folder); });
            return made;
        }();
        return *ca;
    }

    explicit TestCa(const std::filesystem::path& where) : folder(where)
    {
        caFile = folder / "ca.pem";
        serverCert = folder / "server.pem";
        serverKey = folder / "server.key";
        otherCaFile = folder / "other-ca.pem";
        const std::string f = folder.string();
        const bool ok =
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "
                "/CN=TestCA "
                "-keyout " +
                f + "/ca.key -out " + caFile.string()) &&
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "
                "/CN=OtherCA "
                "-keyout " +
                f + "/other-ca.key -out " + otherCaFile.string()) &&
            run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost "
                "-keyout " +
                serverKey.string() + " -out " + f + "/server.csr") &&
            [&]
        {
            std::ofstream(folder / "san.ext") << "subjectAltName=DNS:relay.test,IP:127.0.0.1\n";
            return true;
        }() &&
            run("openssl x509 -req -in " + f + "/server.csr -CA " + caFile.string() + " -CAkey " + f +
                "/ca.key -CAcreateserial -days 2 -extfile " + f + "/san.ext -out " + serverCert.string());
        if (!ok)
            throw std::runtime_error("the test certificate authority could not be made");
    }
};

/** Debian's coturn on 127.0.0.1 with UDP, TCP and TLS listeners, long-term credentials and loopback peers
    allowed, started for one test and stopped at its end. */
struct TurnRelay
{
    static constexpr const char* user = "tessaro";
    static constexpr const char* password = "relay-secret";

    std::filesystem::path folder;
    TestCa& ca = TestCa::shared();
    int port = 0, tlsPort = 0;
    pid_t pid = -1;
    /** Called with the stream and UDP port and the TLS port once they are held, before the relay starts
        on them; a test takes one there to be another program that got in first. */
    using BeforeStart = std::function<void(int port, int tlsPort)>;

    static std::filesystem::path makeFolder()
    {
        char pattern[] = "/tmp/help-turn-XXXXXX";
        return ::mkdtemp(pattern);
    }

    explicit TurnRelay(BeforeStart beforeStart = {}) : folder(makeFolder())
    {
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt)
            start(beforeStart);
        if (pid < 0)
            throw std::runtime_error("coturn did not start");
    }

    ~TurnRelay()
    {
        stop();
        std::filesystem::remove_all(folder);
    }

    void stop()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
    }

    std::string url(const std::string& scheme, int p, const std::string& query = "") const
    {
        return scheme + ":127.0.0.1:" + std::to_string(p) + (query.empty() ? "" : "?" + query);
    }

    /** True when a STUN binding request over UDP, from a port of its own, gets its success answer within
        the limit. */
    static bool answersStun(int p, int limitMs = 200)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(p));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const uint8_t request[20] = {0, 1, 0, 0, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                     3, 4, 5, 6, 7,    8,    9,    10,   11, 12};
        ::sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        timeval wait{limitMs / 1000, (limitMs % 1000) * 1000};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        uint8_t answer[512];
        const auto got = ::recv(s, answer, sizeof answer, 0);
        ::close(s);
        // A binding success response carrying the request's transaction.
        return got >= 20 && answer[0] == 0x01 && answer[1] == 0x01 &&
               std::memcmp(answer + 4, request + 4, 16) == 0;
    }

private:
    /** The ports, held from before the relay starts until it ends, so that no other relay's search
        finds them free in between. UDP is not held (a socket of ours there would take a share of the
        relay's datagrams): a program that takes the UDP port first shows in the check below. */
    HeldPort heldPort, heldTlsPort;

    void start(const BeforeStart& beforeStart)
    {
        heldPort = HeldPort(true);
        heldTlsPort = HeldPort(true);
        port = heldPort.number();
        tlsPort = heldTlsPort.number();
        if (beforeStart)
            beforeStart(port, tlsPort);
        const int relayBase = 40000 + (::getpid() * 37 + port) % 20000;
        const auto conf = folder / "turnserver.conf";
        std::ofstream(conf) << "listening-ip=127.0.0.1\n"
                            << "relay-ip=127.0.0.1\n"
                            << "listening-port=" << port << "\n"
                            << "tls-listening-port=" << tlsPort << "\n"
                            << "min-port=" << relayBase << "\nmax-port=" << relayBase + 200 << "\n"
                            << "lt-cred-mech\nfingerprint\n"
                            << "user=" << user << ":" << password << "\n"
                            << "realm=tessaro.test\n"
                            << "cert=" << ca.serverCert.string() << "\npkey=" << ca.serverKey.string() << "\n"
                            << "allow-loopback-peers\nno-cli\nno-dtls\nno-multicast-peers\n"
                            << "userdb=" << (folder / "turndb").string() << "\n"
                            << "pidfile=" << (folder / "turn.pid").string() << "\n"
                            << "log-file=" << (folder / "turn.log").string() << "\nsimple-log\n";
        const std::string confText = conf.string();
        char* argv[] = {const_cast<char*>("turnserver"), const_cast<char*>("-c"),
                        const_cast<char*>(confText.c_str()), nullptr};
        pid_t child = -1;
        // The relay's own console lines would mix into the test output; its log file keeps them.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&child, "turnserver", &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0)
            return;
        // Ready when both stream listeners take connections and STUN is answered, and every socket on
        // the ports is the relay's own: coturn binds with SO_REUSEPORT, so beside another program on a
        // port it starts without a word and the connections are shared out between the two. A child
        // that exits, or that shares a port, is stopped and tried again on other ports.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return;
            if (accepts(port) && accepts(tlsPort) && answersStun(port))
            {
                const auto ours = socketsOf(child);
                auto onPorts = socketsOn("/proc/net/tcp", port, true);
                for (const auto inode : socketsOn("/proc/net/tcp", tlsPort, true))
                    onPorts.push_back(inode);
                for (const auto inode : socketsOn("/proc/net/udp", port, false))
                    onPorts.push_back(inode);
                if (std::all_of(onPorts.begin(), onPorts.end(),
                                [&](unsigned long inode) { return ours.count(inode) != 0; }))
                {
                    pid = child;
                    return;
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    /** The inodes of the sockets the process holds. */
    static std::set<unsigned long> socketsOf(pid_t process)
    {
        std::set<unsigned long> inodes;
        std::error_code error;
        const auto fds = std::filesystem::path("/proc") / std::to_string(process) / "fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds, error))
        {
            const auto target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind("socket:[", 0) == 0)
                inodes.insert(std::stoul(target.substr(8)));
        }
        return inodes;
    }

    /** The inodes of the sockets on a local port in a table of /proc/net (listeners only, for TCP). */
    static std::vector<unsigned long> socketsOn(const char* table, int p, bool listening)
    {
        std::vector<unsigned long> inodes;
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line))
        {
            char local[64] = {}, remote[64] = {};
            unsigned state = 0, uid = 0;
            unsigned long inode = 0;
            // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
            if (std::sscanf(line.c_str(), " %*s %63s %63s %x %*s %*s %*s %u %*s %lu", local, remote, &state,
                            &uid, &inode) != 5)
                continue;
            const char* colon = std::strchr(local, ':');
            if (colon != nullptr && std::strtol(colon + 1, nullptr, 16) == p && (!listening || state == 0x0A))
                inodes.push_back(inode);
        }
        return inodes;
    }

    static bool accepts(int p)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(p));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
};

} // namespace helptest
