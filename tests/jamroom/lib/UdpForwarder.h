#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace veyratest
{

/** A UDP link of the tests' own between two loopback addresses: datagrams from the near side (to
    127.0.0.2) go out from 127.0.0.3 to the far address, and the far side's answers come back the same
    way, each near sender with an outgoing port of its own as behind a router. The link can lose
    datagrams in both directions (by a seeded draw), hold them back, or die, so that faults of a real
    network are made without a network emulator. */
class UdpForwarder
{
public:
    struct Faults
    {
        double lossRate = 0.0;
        int delayMs = 0;
        bool dead = false;
        uint32_t seed = 7;
    };

    /** Forwards to the far side at 127.0.0.1:farPort. */
    explicit UdpForwarder(uint16_t farPort)
    {
        near = bound("127.0.0.2");
        far.sin_family = AF_INET;
        far.sin_port = htons(farPort);
        far.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        thread = std::thread([this] { run(); });
    }
    ~UdpForwarder()
    {
        running = false;
        thread.join();
        ::close(near);
        for (const auto& r : routes)
            ::close(r.out);
    }

    /** "127.0.0.2:port", where the near side sends. */
    std::string nearAddress() const { return "127.0.0.2:" + std::to_string(nearPort()); }
    uint16_t nearPort() const
    {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        ::getsockname(near, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }

    void setFaults(const Faults& f)
    {
        std::lock_guard<std::mutex> guard(lock);
        faults = f;
        random.seed(f.seed);
    }
    /** Datagrams carried across, and lost, so far (both directions). */
    uint64_t carried() const { return carriedCount.load(); }
    uint64_t lost() const { return lostCount.load(); }

private:
    struct Held
    {
        std::chrono::steady_clock::time_point due;
        /** The route it travels; towards the far side or back to the route's near sender. */
        size_t route = 0;
        bool towardsFar = false;
        std::vector<uint8_t> bytes;
    };
    struct Route
    {
        sockaddr_in nearPeer{};
        int out = -1;
    };

    size_t routeOf(const sockaddr_in& from)
    {
        for (size_t i = 0; i < routes.size(); ++i)
            if (routes[i].nearPeer.sin_port == from.sin_port &&
                routes[i].nearPeer.sin_addr.s_addr == from.sin_addr.s_addr)
                return i;
        routes.push_back({from, bound("127.0.0.3")});
        return routes.size() - 1;
    }

    static int bound(const char* address)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &a.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }

    void run()
    {
        std::vector<uint8_t> buffer(65536);
        std::vector<pollfd> p;
        while (running)
        {
            p.assign(1, {near, POLLIN, 0});
            for (const auto& r : routes)
                p.push_back({r.out, POLLIN, 0});
            ::poll(p.data(), p.size(), 2);
            for (size_t i = 0; i < p.size(); ++i)
                if ((p[i].revents & POLLIN) != 0)
                {
                    sockaddr_in from{};
                    socklen_t length = sizeof from;
                    const ssize_t n = ::recvfrom(p[i].fd, buffer.data(), buffer.size(), 0,
                                                 reinterpret_cast<sockaddr*>(&from), &length);
                    if (n <= 0)
                        continue;
                    const size_t route = i == 0 ? routeOf(from) : i - 1;
                    take(route, i == 0, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n));
                }
            const auto now = std::chrono::steady_clock::now();
            while (!held.empty() && held.front().due <= now)
            {
                send(held.front());
                held.pop_front();
            }
        }
    }

    void take(size_t route, bool towardsFar, std::vector<uint8_t> bytes)
    {
        Faults f;
        bool drop = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            f = faults;
            drop = f.dead ||
                   (f.lossRate > 0 && std::uniform_real_distribution<double>(0, 1)(random) < f.lossRate);
        }
        if (drop)
        {
            ++lostCount;
            return;
        }
        held.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(f.delayMs), route,
                        towardsFar, std::move(bytes)});
    }

    void send(const Held& h)
    {
        const Route& r = routes[h.route];
        if (h.towardsFar)
            ::sendto(r.out, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&far),
                     sizeof far);
        else
            ::sendto(near, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&r.nearPeer),
                     sizeof r.nearPeer);
        ++carriedCount;
    }

    int near = -1;
    sockaddr_in far{};
    /** Only the forwarding thread touches the routes once it runs. */
    std::vector<Route> routes;
    std::mutex lock;
    Faults faults;
    std::mt19937 random{7};
    std::deque<Held> held;
    std::atomic<uint64_t> carriedCount{0}, lostCount{0};
    std::atomic<bool> running{true};
    std::thread thread;
};

} // namespace veyratest
