#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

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

/** A free port on 127.0.0.1 for both TCP and UDP at the moment of asking. */
inline int freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(tcp, reinterpret_cast<sockaddr*>(&a), &len);
        const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        const bool ok = ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const int port = ntohs(a.sin_port);
        ::close(tcp);
        ::close(udp);
        if (ok)
            return port;
    }
    throw std::runtime_error("no free port");
}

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

    static std::filesystem::path makeFolder()
    {
        char pattern[] = "/tmp/help-turn-XXXXXX";
        return ::mkdtemp(pattern);
    }

    TurnRelay() : folder(makeFolder())
    {
        for (int attempt = 0; attempt < 5 && pid < 0; ++attempt)
            start();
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

private:
    void start()
    {
        port = freePort();
        tlsPort = freePort();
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
        // Ready when both stream listeners take connections; a child that exits (a port taken) is retried.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return;
            if (accepts(port) && accepts(tlsPort) && answersStun(port))
            {
                pid = child;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    /** True when a STUN binding request over UDP gets an answer within 200 ms. */
    static bool answersStun(int p)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(p));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const uint8_t request[20] = {0, 1, 0, 0, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                     3, 4, 5, 6, 7,    8,    9,    10,   11, 12};
        ::sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        timeval wait{0, 200000};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        uint8_t answer[512];
        const bool ok = ::recv(s, answer, sizeof answer, 0) >= 20;
        ::close(s);
        return ok;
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
