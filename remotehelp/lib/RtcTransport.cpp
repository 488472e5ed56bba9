#include "remotehelp/lib/RtcTransport.h"

#include "remotehelp/lib/DataChannelOpen.h"
#include "remotehelp/lib/RtcLog.h"
#include "remotehelp/lib/TurnStreamRelay.h"

#include <nice/agent.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <usrsctp.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <set>
#include <shared_mutex>
#include <stdexcept>

namespace norvex::veyra::rtc
{

void DataChannel::Impl::fireOpen()
{
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (auto cb = openCallback)
        cb();
}

void DataChannel::Impl::fireClosed()
{
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (auto cb = closedCallback)
        cb();
}

void DataChannel::Impl::fireMessage(message_variant message)
{
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    if (auto cb = messageCallback)
        cb(std::move(message));
}

namespace
{

constexpr uint32_t ppidControl = 50, ppidString = 51, ppidBinary = 53, ppidStringEmpty = 56,
                   ppidBinaryEmpty = 57;
constexpr int dtlsMtu = 1200;
constexpr int sctpBufferBytes = 4 * 1024 * 1024;

std::string hexFingerprint(X509* cert)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (X509_digest(cert, EVP_sha256(), md, &n) != 1)
        return {};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i)
    {
        if (i > 0)
            out += ':';
        out += digits[md[i] >> 4];
        out += digits[md[i] & 15];
    }
    return out;
}

bool sameFingerprint(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i])))
            return false;
    return true;
}

std::string randomDecimal()
{
    uint64_t v = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return std::to_string(v >> 2);
}

/** The transports usrsctp may still call back into, by the address they registered. */
struct Registry
{
    std::shared_mutex mutex;
    std::map<void*, std::weak_ptr<Transport>> live;
};

Registry& registry()
{
    static Registry* r = new Registry(); // usrsctp's threads outlive static destruction
    return *r;
}

/** Loop threads that nobody waits for (their connection was let go of inside one of its own callbacks)
    and finish on their own. The process waits for them at its end, before the TLS library cleans up: a
    thread still ending then would free its TLS objects into a library already torn down. Made at the
    first such end, after the TLS library started, so it goes before that library's own cleanup. */
struct EndingLoops
{
    std::mutex mutex;
    std::condition_variable changed;
    int ending = 0;

    ~EndingLoops()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return ending == 0; });
    }
};

EndingLoops& endingLoops()
{
    // One for the process: it holds back the end of the process and its TLS library, not a connection.
    static EndingLoops loops;
    return loops;
}

/** Set on a loop thread that was detached, so that it counts itself out of the ending loops. */
thread_local bool loopDetached = false;

std::shared_ptr<Transport> lookup(void* address)
{
    auto& r = registry();
    std::shared_lock<std::shared_mutex> lock(r.mutex);
    auto it = r.live.find(address);
    return it == r.live.end() ? nullptr : it->second.lock();
}

} // namespace

struct Transport::Native
{
    Transport& owner;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    NiceAgent* agent = nullptr;
    guint stream = 0;
    guint dtlsTimer = 0;

    mutable std::mutex mutex; // states, descriptions, channels, the selected pair
    States current;
    std::optional<Description> local;
    std::optional<Description> remote;
    bool gatheringStarted = false;
    bool offerer = false;
    bool iceConnectedOnce = false;
    std::optional<Candidate> selectedLocal, selectedRemote;
    std::vector<std::shared_ptr<DataChannel::Impl>> channels;
    std::map<uint16_t, std::shared_ptr<DataChannel::Impl>> byStream;
    size_t remoteMaxMessage = 65536;
    std::atomic<bool> closing{false};
    std::atomic<bool> loopEnded{false};

    // DTLS; sslMutex also guards the agent pointer for sends from other threads.
    std::mutex sslMutex;
    SSL_CTX* sslContext = nullptr;
    SSL* ssl = nullptr;
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    std::string fingerprint;
    bool dtlsClient = false;
    bool dtlsDone = false;
    bool dtlsStarted = false;
    std::deque<std::vector<uint8_t>> dtlsIncoming;

    // TURN relays reached over TCP or TLS, each behind a loopback port the agent talks UDP to.
    std::vector<std::unique_ptr<TurnStreamRelay>> streamRelays;

    // SCTP
    struct socket* sock = nullptr;
    bool sctpUp = false;
    std::map<uint16_t, std::vector<std::byte>> partial;
    struct Outgoing
    {
        std::shared_ptr<DataChannel::Impl> channel;
        uint32_t ppid;
        std::vector<std::byte> data;
    };
    std::mutex sendMutex;
    std::deque<Outgoing> sendQueue;

    // Work that usrsctp hands over, done later on the loop thread.
    struct SctpEvent
    {
        bool notification;
        uint16_t stream;
        uint32_t ppid;
        std::vector<std::byte> data;
    };
    std::mutex eventMutex;
    std::deque<SctpEvent> events;
    bool eventsScheduled = false;

    explicit Native(Transport& t) : owner(t) {}

    // --- helpers -------------------------------------------------------------------------------------

    template <typename F> void onLoop(F f)
    {
        auto self = owner.shared_from_this();
        auto* task = new std::function<void()>([self, f = std::move(f)] { f(); });
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_HIGH);
        g_source_set_callback(
            source,
            [](gpointer p) -> gboolean
            {
                (*static_cast<std::function<void()>*>(p))();
                return G_SOURCE_REMOVE;
            },
            task, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
        g_source_attach(source, context);
        g_source_unref(source);
    }

    template <typename Member, typename Value> void emit(Member member, Value v)
    {
        std::lock_guard<std::recursive_mutex> lock(owner.callbacks.mutex);
        if (auto cb = owner.callbacks.*member)
            cb(v);
    }

    void setState(PeerConnection::State s)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (current.state == s || current.state == PeerConnection::State::closed)
                return;
            current.state = s;
        }
        emit(&Callbacks::state, s);
    }

    void setIce(PeerConnection::IceState s)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (current.ice == s)
                return;
            current.ice = s;
        }
        emit(&Callbacks::ice, s);
    }

    void setGathering(PeerConnection::GatheringState s)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (current.gathering == s)
                return;
            current.gathering = s;
        }
        emit(&Callbacks::gathering, s);
    }

    void setSignaling(PeerConnection::SignalingState s)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (current.signaling == s)
                return;
            current.signaling = s;
        }
        emit(&Callbacks::signaling, s);
    }

    // --- set-up --------------------------------------------------------------------------------------

    void makeCertificate()
    {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        if (key == nullptr || certificate == nullptr)
            throw std::runtime_error("DTLS certificate generation failed");
        X509_set_version(certificate, 2);
        uint32_t serial = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), long(serial >> 1));
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("tessaro"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        if (X509_sign(certificate, key, EVP_sha256()) == 0)
            throw std::runtime_error("DTLS certificate signing failed");
        fingerprint = hexFingerprint(certificate);

        sslContext = SSL_CTX_new(DTLS_method());
        if (sslContext == nullptr || SSL_CTX_use_certificate(sslContext, certificate) != 1 ||
            SSL_CTX_use_PrivateKey(sslContext, key) != 1)
            throw std::runtime_error("DTLS context set-up failed");
        SSL_CTX_set_min_proto_version(sslContext, DTLS1_2_VERSION);
        // The peer's certificate is self-signed: it is trusted by the fingerprint in its description.
        SSL_CTX_set_verify(sslContext, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                           [](int, X509_STORE_CTX*) { return 1; });
        SSL_CTX_set_options(sslContext, SSL_OP_NO_QUERY_MTU);
        SSL_CTX_set_read_ahead(sslContext, 1);
    }

    void makeAgent()
    {
        // Consent checks: a path that stops answering fails within half a minute, instead of the
        // connection hanging on a dead link until its relay allocation runs out.
        agent = nice_agent_new_full(context, NICE_COMPATIBILITY_RFC5245, NICE_AGENT_OPTION_CONSENT_FRESHNESS);
        if (agent == nullptr)
            throw std::runtime_error("ICE agent creation failed");
        const bool relayOnly = owner.config.iceTransportPolicy == TransportPolicy::relay;
        g_object_set(agent, "ice-tcp", FALSE, "upnp", FALSE, "force-relay", relayOnly ? TRUE : FALSE,
                     nullptr);
        stream = nice_agent_add_stream(agent, 1);
        if (stream == 0)
            throw std::runtime_error("ICE stream creation failed");
        nice_agent_set_stream_name(agent, stream, "application");
        nice_agent_set_port_range(agent, stream, 1, owner.config.portRangeBegin, owner.config.portRangeEnd);
        for (const auto& server : owner.config.iceServers)
            addRelay(server);
        g_signal_connect(agent, "new-candidate-full",
                         G_CALLBACK(+[](NiceAgent*, NiceCandidate* c, gpointer p)
                                    { static_cast<Native*>(p)->onCandidate(c); }),
                         this);
        g_signal_connect(agent, "candidate-gathering-done", G_CALLBACK(+[](NiceAgent*, guint, gpointer p) {
                             static_cast<Native*>(p)->setGathering(PeerConnection::GatheringState::complete);
                         }),
                         this);
        g_signal_connect(agent, "component-state-changed",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, guint state, gpointer p)
                                    { static_cast<Native*>(p)->onComponentState(state); }),
                         this);
        g_signal_connect(agent, "new-selected-pair-full",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, NiceCandidate* l, NiceCandidate* r,
                                        gpointer p) { static_cast<Native*>(p)->onSelectedPair(l, r); }),
                         this);
        nice_agent_attach_recv(
            agent, stream, 1, context,
            [](NiceAgent*, guint, guint, guint length, gchar* buffer, gpointer p)
            { static_cast<Native*>(p)->onDatagram(reinterpret_cast<const uint8_t*>(buffer), length); },
            this);
    }

    void addRelay(const IceServer& server)
    {
        if (server.type != IceServer::Type::turn)
        {
            log(LogLevel::warning, "Only TURN servers are supported as additional ICE servers");
            return;
        }
        const bool overStream = server.relayType != IceServer::RelayType::turnUdp;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = overStream ? SOCK_STREAM : SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(server.hostname.c_str(), std::to_string(server.port).c_str(), &hints, &found) != 0 ||
            found == nullptr)
        {
            log(LogLevel::warning, "TURN server address resolution failed");
            return;
        }
        char host[NI_MAXHOST] = {};
        getnameinfo(found->ai_addr, found->ai_addrlen, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
        std::string agentHost = host;
        uint16_t agentPort = server.port;
        const bool tls = server.relayType == IceServer::RelayType::turnTls;
        if (overStream)
        {
            try
            {
                streamRelays.push_back(std::make_unique<TurnStreamRelay>(found->ai_addr, found->ai_addrlen,
                                                                         tls, server.hostname));
                agentHost = "127.0.0.1";
                agentPort = streamRelays.back()->port();
            }
            catch (const std::exception& e)
            {
                log(LogLevel::error, e.what());
                freeaddrinfo(found);
                return;
            }
        }
        freeaddrinfo(found);
        // The agent ties each socket to its interface and leaves loopback out, so a relay on this
        // computer (or the loopback end of a stream relay) is reachable only from a loopback base.
        const bool loopback = agentHost == "::1" || agentHost.rfind("127.", 0) == 0;
        NiceAddress address;
        nice_address_init(&address);
        if (loopback && nice_address_set_from_string(&address, agentHost.c_str()))
        {
            nice_address_set_port(&address, 0);
            nice_agent_add_local_address(agent, &address);
        }
        if (!nice_agent_set_relay_info(agent, stream, 1, agentHost.c_str(), agentPort,
                                       server.username.c_str(), server.password.c_str(),
                                       NICE_RELAY_TYPE_TURN_UDP))
            log(LogLevel::error, "Failed to add TURN server");
        else
            log(LogLevel::info, std::string("Using TURN server ") + host + ":" + std::to_string(server.port) +
                                    (overStream ? (tls ? " (TLS)" : " (TCP)") : ""));
    }

    // --- ICE -----------------------------------------------------------------------------------------

    std::optional<Candidate> toCandidate(NiceCandidate* c)
    {
        gchar* sdp = nice_agent_generate_local_candidate_sdp(agent, c);
        if (sdp == nullptr)
            return std::nullopt;
        auto candidate = Candidate::parse(sdp);
        g_free(sdp);
        return candidate;
    }

    void onCandidate(NiceCandidate* c)
    {
        if (closing)
            return;
        auto candidate = toCandidate(c);
        if (!candidate)
            return;
        if (owner.config.iceTransportPolicy == TransportPolicy::relay &&
            candidate->type != Candidate::Type::relayed)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (local)
                local->addCandidate(*candidate);
        }
        emit(&Callbacks::localCandidate, *candidate);
    }

    void onSelectedPair(NiceCandidate* l, NiceCandidate* r)
    {
        auto lc = toCandidate(l), rc = toCandidate(r);
        std::lock_guard<std::mutex> lock(mutex);
        selectedLocal = lc;
        selectedRemote = rc;
    }

    void onComponentState(guint state)
    {
        if (closing)
            return;
        using I = PeerConnection::IceState;
        switch (state)
        {
            case NICE_COMPONENT_STATE_CONNECTING:
                setIce(I::checking);
                setState(PeerConnection::State::connecting);
                break;
            case NICE_COMPONENT_STATE_CONNECTED:
            case NICE_COMPONENT_STATE_READY:
                iceConnectedOnce = true;
                setIce(state == NICE_COMPONENT_STATE_READY ? I::completed : I::connected);
                startDtls();
                break;
            case NICE_COMPONENT_STATE_FAILED:
                setIce(I::failed);
                setState(PeerConnection::State::failed);
                break;
            case NICE_COMPONENT_STATE_DISCONNECTED:
                if (iceConnectedOnce)
                {
                    setIce(I::disconnected);
                    setState(PeerConnection::State::disconnected);
                }
                break;
            default:
                break;
        }
    }

    void onDatagram(const uint8_t* data, size_t size)
    {
        if (closing || size == 0 || data[0] < 20 || data[0] > 63)
            return;
        std::vector<std::vector<uint8_t>> plain;
        bool handshakeNowDone = false;
        bool failed = false;
        {
            std::lock_guard<std::mutex> lock(sslMutex);
            dtlsIncoming.emplace_back(data, data + size);
            if (ssl == nullptr)
                return; // kept until DTLS starts
            if (!dtlsDone)
            {
                failed = !continueHandshake(handshakeNowDone);
                if (failed || !dtlsDone)
                    dtlsIncoming.clear();
            }
            if (dtlsDone && !failed)
                readRecords(plain, failed);
        }
        if (failed)
        {
            setState(PeerConnection::State::failed);
            return;
        }
        if (handshakeNowDone)
            startSctp();
        for (auto& p : plain)
            if (sock != nullptr)
                usrsctp_conninput(this, p.data(), p.size(), 0);
    }

    // --- DTLS ----------------------------------------------------------------------------------------

    static BIO_METHOD* bioMethod()
    {
        static BIO_METHOD* method = []
        {
            BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tessaro ice");
            BIO_meth_set_write(m,
                               [](BIO* b, const char* data, int length) -> int
                               {
                                   auto* self = static_cast<Native*>(BIO_get_data(b));
                                   if (self->agent == nullptr || length <= 0)
                                       return length;
                                   nice_agent_send(self->agent, self->stream, 1, guint(length), data);
                                   return length;
                               });
            BIO_meth_set_read(m,
                              [](BIO* b, char* out, int length) -> int
                              {
                                  auto* self = static_cast<Native*>(BIO_get_data(b));
                                  BIO_clear_retry_flags(b);
                                  if (self->dtlsIncoming.empty())
                                  {
                                      BIO_set_retry_read(b);
                                      return -1;
                                  }
                                  auto packet = std::move(self->dtlsIncoming.front());
                                  self->dtlsIncoming.pop_front();
                                  const int n = std::min(length, int(packet.size()));
                                  std::memcpy(out, packet.data(), size_t(n));
                                  return n;
                              });
            BIO_meth_set_ctrl(m,
                              [](BIO*, int command, long, void*) -> long
                              {
                                  switch (command)
                                  {
                                      case BIO_CTRL_FLUSH:
                                          return 1;
                                      case BIO_CTRL_DGRAM_QUERY_MTU:
                                          return dtlsMtu;
                                      default:
                                          return 0;
                                  }
                              });
            BIO_meth_set_create(m,
                                [](BIO* b) -> int
                                {
                                    BIO_set_init(b, 1);
                                    return 1;
                                });
            return m;
        }();
        return method;
    }

    void startDtls()
    {
        bool done = false, failed = false;
        {
            std::lock_guard<std::mutex> lock(sslMutex);
            if (dtlsStarted || closing)
                return;
            {
                std::lock_guard<std::mutex> state(mutex);
                if (!remote)
                    return;
                // The answering side takes the client's part unless the offer asked it to listen.
                dtlsClient = offerer ? remote->role == Description::Role::passive
                                     : remote->role != Description::Role::active;
            }
            dtlsStarted = true;
            ssl = SSL_new(sslContext);
            BIO* bio = BIO_new(bioMethod());
            BIO_set_data(bio, this);
            SSL_set_bio(ssl, bio, bio);
            SSL_set_mtu(ssl, dtlsMtu);
            DTLS_set_link_mtu(ssl, dtlsMtu);
            if (dtlsClient)
                SSL_set_connect_state(ssl);
            else
                SSL_set_accept_state(ssl);
            failed = !continueHandshake(done);
            if (!dtlsDone)
                dtlsIncoming.clear();
        }
        GSource* timer = g_timeout_source_new(50);
        g_source_set_callback(
            timer,
            [](gpointer p) -> gboolean
            {
                // Retransmits lost handshake flights.
                auto* self = static_cast<Native*>(p);
                std::lock_guard<std::mutex> lock(self->sslMutex);
                if (self->ssl == nullptr || self->dtlsDone)
                    return G_SOURCE_REMOVE;
                DTLSv1_handle_timeout(self->ssl);
                return G_SOURCE_CONTINUE;
            },
            this, nullptr);
        dtlsTimer = g_source_attach(timer, context);
        g_source_unref(timer);
        if (failed)
            setState(PeerConnection::State::failed);
        else if (done)
            startSctp();
    }

    /** Runs the handshake on; false when it failed. Caller holds sslMutex. */
    bool continueHandshake(bool& nowDone)
    {
        const int r = SSL_do_handshake(ssl);
        if (r == 1)
        {
            X509* peer = SSL_get1_peer_certificate(ssl);
            std::string expected;
            {
                std::lock_guard<std::mutex> lock(mutex);
                expected = remote ? remote->fingerprint : std::string();
            }
            const bool match = peer != nullptr && sameFingerprint(hexFingerprint(peer), expected);
            X509_free(peer);
            if (!match)
            {
                log(LogLevel::error, "DTLS certificate fingerprint does not match the remote description");
                return false;
            }
            dtlsDone = true;
            nowDone = true;
            log(LogLevel::info, "DTLS handshake finished");
            return true;
        }
        const int error = SSL_get_error(ssl, r);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return true;
        char text[256];
        ERR_error_string_n(ERR_get_error(), text, sizeof text);
        ERR_clear_error();
        log(LogLevel::error, std::string("DTLS handshake failed: ") + text);
        return false;
    }

    /** Reads the decrypted SCTP packets. Caller holds sslMutex. */
    void readRecords(std::vector<std::vector<uint8_t>>& out, bool& failed)
    {
        std::vector<uint8_t> buffer(65536);
        for (;;)
        {
            const int n = SSL_read(ssl, buffer.data(), int(buffer.size()));
            if (n > 0)
            {
                out.emplace_back(buffer.begin(), buffer.begin() + n);
                continue;
            }
            const int error = SSL_get_error(ssl, n);
            if (error == SSL_ERROR_ZERO_RETURN)
            {
                log(LogLevel::info, "DTLS closed by the remote side");
                failed = true;
            }
            else if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                ERR_clear_error();
            return;
        }
    }

    /** Encrypts one SCTP packet onto the selected pair. Thread: any. */
    int sendSctpPacket(const void* data, size_t length)
    {
        std::lock_guard<std::mutex> lock(sslMutex);
        if (ssl == nullptr || !dtlsDone || agent == nullptr)
            return -1;
        const int r = SSL_write(ssl, data, int(length));
        if (r <= 0)
            ERR_clear_error();
        return r > 0 ? 0 : -1;
    }

    // --- SCTP ----------------------------------------------------------------------------------------

    static void initSctp()
    {
        static std::once_flag once;
        std::call_once(once,
                       []
                       {
                           usrsctp_init(
                               0,
                               [](void* address, void* buffer, size_t length, uint8_t, uint8_t) -> int
                               {
                                   auto transport = lookup(address);
                                   if (!transport)
                                       return -1;
                                   return transport->native->sendSctpPacket(buffer, length);
                               },
                               nullptr);
                           usrsctp_sysctl_set_sctp_ecn_enable(0);
                           usrsctp_sysctl_set_sctp_sendspace(sctpBufferBytes);
                           usrsctp_sysctl_set_sctp_recvspace(sctpBufferBytes);
                       });
    }

    static int receiveCallback(struct socket*, union sctp_sockstore, void* data, size_t length,
                               struct sctp_rcvinfo info, int flags, void* ulp)
    {
        auto transport = lookup(ulp);
        if (transport && data != nullptr)
        {
            Native& self = *transport->native;
            SctpEvent event;
            event.notification = (flags & MSG_NOTIFICATION) != 0;
            event.stream = info.rcv_sid;
            event.ppid = ntohl(info.rcv_ppid);
            const auto* bytes = static_cast<const std::byte*>(data);
            if (event.notification)
                event.data.assign(bytes, bytes + length);
            else
            {
                auto& piece = self.partial[info.rcv_sid];
                piece.insert(piece.end(), bytes, bytes + length);
                if ((flags & MSG_EOR) != 0)
                    event.data = std::move(piece), self.partial.erase(info.rcv_sid);
            }
            if (event.notification || (flags & MSG_EOR) != 0)
                self.queueEvent(std::move(event));
        }
        if (data != nullptr)
            free(data);
        return 1;
    }

    void queueEvent(SctpEvent event)
    {
        bool schedule = false;
        {
            std::lock_guard<std::mutex> lock(eventMutex);
            events.push_back(std::move(event));
            schedule = !eventsScheduled;
            eventsScheduled = true;
        }
        if (schedule)
            onLoop([this] { drainEvents(); });
    }

    void drainEvents()
    {
        for (;;)
        {
            SctpEvent event;
            {
                std::lock_guard<std::mutex> lock(eventMutex);
                if (events.empty())
                {
                    eventsScheduled = false;
                    return;
                }
                event = std::move(events.front());
                events.pop_front();
            }
            if (closing)
                continue;
            if (event.notification)
                onNotification(event.data);
            else
                onMessage(event.stream, event.ppid, std::move(event.data));
        }
    }

    void startSctp()
    {
        if (this->sock != nullptr || closing)
            return;
        initSctp();
        {
            auto& r = registry();
            std::unique_lock<std::shared_mutex> lock(r.mutex);
            r.live[this] = owner.weak_from_this();
        }
        usrsctp_register_address(this);
        struct socket* sock = usrsctp_socket(
            AF_CONN, SOCK_STREAM, IPPROTO_SCTP, &Native::receiveCallback,
            [](struct socket*, uint32_t, void* ulp) -> int
            {
                if (auto transport = lookup(ulp))
                    transport->native->onLoop([native = transport->native.get()] { native->flushQueue(); });
                return 0;
            },
            uint32_t(sctpBufferBytes / 2), this);
        if (sock == nullptr)
        {
            setState(PeerConnection::State::failed);
            return;
        }
        {
            // Sends from other threads take the socket under the send lock.
            std::lock_guard<std::mutex> lock(sendMutex);
            this->sock = sock;
        }
        usrsctp_set_non_blocking(sock, 1);
        const int on = 1;
        usrsctp_setsockopt(sock, IPPROTO_SCTP, SCTP_RECVRCVINFO, &on, sizeof on);
        usrsctp_setsockopt(sock, IPPROTO_SCTP, SCTP_NODELAY, &on, sizeof on);
        const int bufferBytes = sctpBufferBytes;
        usrsctp_setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
        usrsctp_setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        struct linger lingerOff = {1, 0};
        usrsctp_setsockopt(sock, SOL_SOCKET, SO_LINGER, &lingerOff, sizeof lingerOff);
        struct sctp_assoc_value reset = {};
        reset.assoc_id = SCTP_ALL_ASSOC;
        reset.assoc_value = SCTP_ENABLE_RESET_STREAM_REQ;
        usrsctp_setsockopt(sock, IPPROTO_SCTP, SCTP_ENABLE_STREAM_RESET, &reset, sizeof reset);
        for (uint16_t type : {SCTP_ASSOC_CHANGE, SCTP_STREAM_RESET_EVENT, SCTP_SENDER_DRY_EVENT})
        {
            struct sctp_event event = {};
            event.se_assoc_id = SCTP_ALL_ASSOC;
            event.se_on = 1;
            event.se_type = type;
            usrsctp_setsockopt(sock, IPPROTO_SCTP, SCTP_EVENT, &event, sizeof event);
        }
        struct sctp_initmsg init = {};
        init.sinit_num_ostreams = 1024;
        init.sinit_max_instreams = 1024;
        usrsctp_setsockopt(sock, IPPROTO_SCTP, SCTP_INITMSG, &init, sizeof init);

        int remotePort = 5000;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (remote)
                remotePort = remote->sctpPort;
        }
        struct sockaddr_conn address = {};
        address.sconn_family = AF_CONN;
        address.sconn_port = htons(5000);
        address.sconn_addr = this;
        if (usrsctp_bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0)
        {
            log(LogLevel::error, "SCTP bind failed, errno=" + std::to_string(errno));
            setState(PeerConnection::State::failed);
            return;
        }
        address.sconn_port = htons(uint16_t(remotePort));
        if (usrsctp_connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 &&
            errno != EINPROGRESS)
        {
            log(LogLevel::error, "SCTP connect failed, errno=" + std::to_string(errno));
            setState(PeerConnection::State::failed);
        }
    }

    void onNotification(const std::vector<std::byte>& data)
    {
        if (data.size() < sizeof(sctp_notification::sn_header))
            return;
        const auto* n = reinterpret_cast<const sctp_notification*>(data.data());
        switch (n->sn_header.sn_type)
        {
            case SCTP_ASSOC_CHANGE:
            {
                const auto state = n->sn_assoc_change.sac_state;
                if (state == SCTP_COMM_UP && !sctpUp)
                {
                    sctpUp = true;
                    log(LogLevel::info, "SCTP connected");
                    setState(PeerConnection::State::connected);
                    std::vector<std::shared_ptr<DataChannel::Impl>> toOpen;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        for (auto& c : channels)
                            if (c->locallyCreated)
                                toOpen.push_back(c);
                    }
                    for (auto& c : toOpen)
                        openChannel(c);
                }
                else if (state == SCTP_COMM_LOST || state == SCTP_SHUTDOWN_COMP ||
                         state == SCTP_CANT_STR_ASSOC)
                {
                    log(LogLevel::info, "SCTP association ended");
                    closeAllChannels();
                    setState(PeerConnection::State::disconnected);
                }
                break;
            }
            case SCTP_STREAM_RESET_EVENT:
            {
                const auto& e = n->sn_strreset_event;
                if ((e.strreset_flags & SCTP_STREAM_RESET_INCOMING_SSN) == 0)
                    break;
                const size_t count = (e.strreset_length - sizeof(e)) / sizeof(uint16_t);
                for (size_t i = 0; i < count; ++i)
                {
                    std::shared_ptr<DataChannel::Impl> channel;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        auto it = byStream.find(e.strreset_stream_list[i]);
                        if (it != byStream.end())
                            channel = it->second;
                    }
                    if (channel && !channel->closed.exchange(true))
                        channel->fireClosed();
                }
                break;
            }
            case SCTP_SENDER_DRY_EVENT:
                flushQueue();
                break;
            default:
                break;
        }
    }

    uint16_t freeStream()
    {
        // The DTLS client takes the even streams, the server the odd ones, so both may open at once.
        for (uint16_t s = dtlsClient ? 0 : 1; s < 1024; s = uint16_t(s + 2))
            if (byStream.count(s) == 0)
                return s;
        return 0xFFFF;
    }

    void openChannel(const std::shared_ptr<DataChannel::Impl>& channel)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (channel->stream >= 0)
                return;
            const uint16_t s = freeStream();
            if (s == 0xFFFF)
                return;
            channel->stream = s;
            byStream[s] = channel;
        }
        const std::vector<uint8_t> open = writeDataChannelOpen({channel->label, channel->protocol});
        sendRaw(uint16_t(channel->stream), ppidControl, reinterpret_cast<const std::byte*>(open.data()),
                open.size());
    }

    /** 1 when usrsctp took the message, 0 when its buffer is full, -1 on any other failure. */
    int sendRaw(uint16_t streamId, uint32_t ppid, const std::byte* data, size_t size)
    {
        if (sock == nullptr)
            return -1;
        struct sctp_sndinfo info = {};
        info.snd_sid = streamId;
        info.snd_flags = SCTP_EOR;
        info.snd_ppid = htonl(ppid);
        const std::byte zero{0};
        if (size == 0)
            data = &zero, size = 1;
        if (usrsctp_sendv(sock, data, size, nullptr, 0, &info, sizeof info, SCTP_SENDV_SNDINFO, 0) >= 0)
            return 1;
        return errno == EWOULDBLOCK || errno == EAGAIN ? 0 : -1;
    }

    void onMessage(uint16_t streamId, uint32_t ppid, std::vector<std::byte> data)
    {
        std::shared_ptr<DataChannel::Impl> channel;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = byStream.find(streamId);
            if (it != byStream.end())
                channel = it->second;
        }
        if (ppid == ppidControl)
        {
            if (data.empty())
                return;
            const auto* p = reinterpret_cast<const uint8_t*>(data.data());
            if (p[0] == dcep::ack && channel && !channel->open.exchange(true))
                channel->fireOpen();
            else if (p[0] == dcep::open && !channel)
                if (auto open = readDataChannelOpen(p, data.size()))
                    acceptChannel(streamId, std::move(*open));
            return;
        }
        if (!channel || channel->closed)
            return;
        if (ppid == ppidString || ppid == ppidStringEmpty)
            channel->fireMessage(ppid == ppidStringEmpty
                                     ? std::string()
                                     : std::string(reinterpret_cast<const char*>(data.data()), data.size()));
        else if (ppid == ppidBinary || ppid == ppidBinaryEmpty)
            channel->fireMessage(ppid == ppidBinaryEmpty ? binary() : std::move(data));
    }

    void acceptChannel(uint16_t streamId, DataChannelOpen open)
    {
        auto channel = std::make_shared<DataChannel::Impl>();
        channel->transport = owner.weak_from_this();
        channel->label = std::move(open.label);
        channel->protocol = std::move(open.protocol);
        channel->stream = streamId;
        {
            std::lock_guard<std::mutex> lock(mutex);
            byStream[streamId] = channel;
            channels.push_back(channel);
        }
        const std::byte ack{dcep::ack};
        sendRaw(streamId, ppidControl, &ack, 1);
        channel->open = true;
        auto handle = std::make_shared<DataChannel>(channel, channel->label);
        emit(&Callbacks::dataChannel, handle);
        channel->fireOpen();
    }

    void flushQueue()
    {
        std::lock_guard<std::mutex> lock(sendMutex);
        while (!sendQueue.empty())
        {
            auto& next = sendQueue.front();
            if (next.channel->closed)
            {
                next.channel->buffered -= next.data.size();
                sendQueue.pop_front();
                continue;
            }
            const int sent =
                sendRaw(uint16_t(next.channel->stream), next.ppid, next.data.data(), next.data.size());
            if (sent == 0)
                return;
            next.channel->buffered -= next.data.size();
            sendQueue.pop_front();
        }
    }

    void closeAllChannels()
    {
        std::vector<std::shared_ptr<DataChannel::Impl>> all;
        {
            std::lock_guard<std::mutex> lock(mutex);
            all = channels;
        }
        for (auto& c : all)
            if (!c->closed.exchange(true))
                c->fireClosed();
    }

    // --- shutdown ------------------------------------------------------------------------------------

    void shutdownOnLoop()
    {
        closeAllChannels();
        if (sock != nullptr)
        {
            {
                auto& r = registry();
                std::unique_lock<std::shared_mutex> lock(r.mutex);
                r.live.erase(this);
            }
            std::lock_guard<std::mutex> lock(sendMutex);
            usrsctp_close(sock);
            usrsctp_deregister_address(this);
            sock = nullptr;
        }
        if (dtlsTimer != 0)
        {
            if (GSource* s = g_main_context_find_source_by_id(context, dtlsTimer))
                g_source_destroy(s);
            dtlsTimer = 0;
        }
        {
            std::lock_guard<std::mutex> lock(sslMutex);
            if (ssl != nullptr)
            {
                if (dtlsDone)
                    SSL_shutdown(ssl);
                SSL_free(ssl);
                ssl = nullptr;
            }
            if (agent != nullptr)
            {
                g_signal_handlers_disconnect_by_data(agent, this);
                nice_agent_attach_recv(agent, stream, 1, context, nullptr, nullptr);
                nice_agent_remove_stream(agent, stream);
                g_object_unref(agent);
                agent = nullptr;
            }
        }
        streamRelays.clear();
        {
            std::lock_guard<std::mutex> lock(mutex);
            current.state = PeerConnection::State::closed;
            current.ice = PeerConnection::IceState::closed;
        }
        emit(&Callbacks::ice, PeerConnection::IceState::closed);
        emit(&Callbacks::state, PeerConnection::State::closed);
        g_main_loop_quit(loop);
    }

    ~Native()
    {
        if (sslContext != nullptr)
            SSL_CTX_free(sslContext);
        X509_free(certificate);
        EVP_PKEY_free(key);
        if (loop != nullptr)
            g_main_loop_unref(loop);
        if (context != nullptr)
            g_main_context_unref(context);
    }
};

// -------------------------------------------------------------------------------------------------------

Transport::Transport(const Configuration& c) : config(c), native(std::make_unique<Native>(*this)) {}

std::shared_ptr<Transport> Transport::create(const Configuration& config)
{
    std::shared_ptr<Transport> t(new Transport(config));
    t->start();
    return t;
}

void Transport::start()
{
    native->context = g_main_context_new();
    native->loop = g_main_loop_new(native->context, FALSE);
    native->makeCertificate();
    native->makeAgent();
    auto self = shared_from_this();
    thread = std::thread(
        [self]() mutable
        {
            g_main_context_push_thread_default(self->native->context);
            g_main_loop_run(self->native->loop);
            // Tasks still queued hold references to the transport: run them out (each finds it closing).
            while (g_main_context_iteration(self->native->context, FALSE))
            {
            }
            g_main_context_pop_thread_default(self->native->context);
            self.reset();
            if (loopDetached)
            {
                OPENSSL_thread_stop();
                auto& loops = endingLoops();
                std::lock_guard<std::mutex> lock(loops.mutex);
                --loops.ending;
                loops.changed.notify_all();
            }
        });
}

Transport::~Transport()
{
    endLoop();
    if (native->agent != nullptr)
    {
        g_signal_handlers_disconnect_by_data(native->agent, native.get());
        g_object_unref(native->agent);
        native->agent = nullptr;
    }
}

std::shared_ptr<DataChannel> Transport::createChannel(const std::string& label, const std::string& protocol)
{
    auto channel = std::make_shared<DataChannel::Impl>();
    channel->transport = weak_from_this();
    channel->label = label;
    channel->protocol = protocol;
    channel->locallyCreated = true;
    {
        std::lock_guard<std::mutex> lock(native->mutex);
        native->channels.push_back(channel);
    }
    native->onLoop(
        [this, channel]
        {
            if (native->sctpUp && !native->closing)
                native->openChannel(channel);
        });
    return std::make_shared<DataChannel>(channel, label);
}

void Transport::setLocalDescription(Description::Type type)
{
    Native& n = *native;
    bool answer = false;
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        answer = n.remote && n.remote->type() == Description::Type::offer;
        if (type == Description::Type::unspecified)
            type = answer ? Description::Type::answer : Description::Type::offer;
        n.offerer = type == Description::Type::offer;
    }
    g_object_set(n.agent, "controlling-mode", n.offerer ? TRUE : FALSE, nullptr);
    gchar* ufrag = nullptr;
    gchar* pwd = nullptr;
    nice_agent_get_local_credentials(n.agent, n.stream, &ufrag, &pwd);
    Description d("v=0\r\n", type);
    d.iceUfrag = ufrag != nullptr ? ufrag : "";
    d.icePwd = pwd != nullptr ? pwd : "";
    g_free(ufrag);
    g_free(pwd);
    d.fingerprint = n.fingerprint;
    d.role = n.offerer ? Description::Role::actpass : Description::Role::active;
    d.maxMessageSize = config.maxMessageSize;
    d.sessionId = randomDecimal();
    bool gather = false;
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        if (n.local)
            for (const auto& c : n.local->candidates())
                d.addCandidate(c);
        n.local = d;
        gather = !n.gatheringStarted;
        n.gatheringStarted = true;
    }
    n.setSignaling(n.offerer ? PeerConnection::SignalingState::haveLocalOffer
                             : PeerConnection::SignalingState::stable);
    if (gather)
    {
        n.setGathering(PeerConnection::GatheringState::inProgress);
        if (!nice_agent_gather_candidates(n.agent, n.stream))
        {
            log(LogLevel::error, "ICE gathering could not start");
            n.setGathering(PeerConnection::GatheringState::complete);
        }
    }
}

void Transport::setRemoteDescription(const Description& description)
{
    Native& n = *native;
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        n.remote = description;
        n.remoteMaxMessage = description.maxMessageSize;
        if (description.type() == Description::Type::offer)
            n.offerer = false;
    }
    if (description.type() == Description::Type::offer)
        g_object_set(n.agent, "controlling-mode", FALSE, nullptr);
    nice_agent_set_remote_credentials(n.agent, n.stream, description.iceUfrag.c_str(),
                                      description.icePwd.c_str());
    GSList* list = nullptr;
    for (const auto& c : description.candidates())
    {
        if (c.transportType != Candidate::TransportType::udp)
            continue;
        const std::string line = "a=" + c.line;
        if (NiceCandidate* nc = nice_agent_parse_remote_candidate_sdp(n.agent, n.stream, line.c_str()))
            list = g_slist_append(list, nc);
    }
    if (list != nullptr)
        nice_agent_set_remote_candidates(n.agent, n.stream, 1, list);
    g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    n.setSignaling(description.type() == Description::Type::offer
                       ? PeerConnection::SignalingState::haveRemoteOffer
                       : PeerConnection::SignalingState::stable);
    // ICE may have connected before the description arrived (a check from the other side).
    n.onLoop(
        [this]
        {
            const auto s = states().ice;
            if (s == PeerConnection::IceState::connected || s == PeerConnection::IceState::completed)
                native->startDtls();
        });
}

std::optional<Description> Transport::localDescription() const
{
    std::lock_guard<std::mutex> lock(native->mutex);
    return native->local;
}

Transport::States Transport::states() const
{
    std::lock_guard<std::mutex> lock(native->mutex);
    return native->current;
}

bool Transport::selectedPair(Candidate* local, Candidate* remote) const
{
    std::lock_guard<std::mutex> lock(native->mutex);
    if (!native->selectedLocal || !native->selectedRemote)
        return false;
    if (local != nullptr)
        *local = *native->selectedLocal;
    if (remote != nullptr)
        *remote = *native->selectedRemote;
    return true;
}

bool Transport::send(DataChannel::Impl& channel, const std::byte* data, size_t size)
{
    Native& n = *native;
    size_t limit = 0;
    {
        std::lock_guard<std::mutex> lock(n.mutex);
        limit = std::min(config.maxMessageSize, n.remoteMaxMessage);
    }
    if (size > limit)
        throw std::invalid_argument("Message size exceeds limit");
    if (channel.stream < 0 || n.closing)
        throw std::runtime_error("DataChannel is not open");
    const uint32_t ppid = size == 0 ? ppidBinaryEmpty : ppidBinary;
    std::lock_guard<std::mutex> lock(n.sendMutex);
    if (n.sendQueue.empty())
    {
        const int sent = n.sendRaw(uint16_t(channel.stream), ppid, data, size);
        if (sent == 1)
            return true;
        if (sent < 0)
            throw std::runtime_error("SCTP send failed, errno=" + std::to_string(errno));
    }
    std::shared_ptr<DataChannel::Impl> keep;
    {
        std::lock_guard<std::mutex> state(n.mutex);
        auto it = n.byStream.find(uint16_t(channel.stream));
        if (it != n.byStream.end())
            keep = it->second;
    }
    if (!keep)
        throw std::runtime_error("DataChannel is not open");
    keep->buffered += size;
    n.sendQueue.push_back({keep, ppid, std::vector<std::byte>(data, data + size)});
    return false;
}

void Transport::closeChannel(const std::shared_ptr<DataChannel::Impl>& channel)
{
    native->onLoop(
        [this, channel]
        {
            if (channel->closed.exchange(true))
                return;
            if (native->sock != nullptr && channel->stream >= 0)
            {
                std::vector<uint8_t> buffer(sizeof(sctp_reset_streams) + sizeof(uint16_t));
                auto* reset = reinterpret_cast<sctp_reset_streams*>(buffer.data());
                reset->srs_assoc_id = SCTP_ALL_ASSOC;
                reset->srs_flags = SCTP_STREAM_RESET_OUTGOING;
                reset->srs_number_streams = 1;
                reset->srs_stream_list[0] = uint16_t(channel->stream);
                usrsctp_setsockopt(native->sock, IPPROTO_SCTP, SCTP_RESET_STREAMS, reset,
                                   socklen_t(buffer.size()));
            }
            channel->fireClosed();
        });
}

void Transport::close()
{
    if (native->closing.exchange(true))
        return;
    native->onLoop([this] { native->shutdownOnLoop(); });
}

void Transport::release()
{
    close();
    endLoop();
}

void Transport::endLoop()
{
    if (!thread.joinable())
        return;
    if (thread.get_id() != std::this_thread::get_id())
    {
        thread.join();
        return;
    }
    auto& loops = endingLoops();
    {
        std::lock_guard<std::mutex> lock(loops.mutex);
        ++loops.ending;
    }
    loopDetached = true;
    thread.detach();
}

} // namespace norvex::veyra::rtc
