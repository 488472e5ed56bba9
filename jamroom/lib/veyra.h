#pragma once

/* The jam-room library's C interface: one handle per library instance, fixed-layout records, events
   drained by the host on its own thread. Functions answer 1 for success and 0 for any refusal; texts are
   NUL-terminated UTF-8 and copied; every callback receives its user pointer first and must not call back
   into the library. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct veyra veyra;

    /* Writes the access token (no terminator needed) into the zero-filled buffer of `capacity` (8192) bytes
       and returns its length: 1 to 8191 a token, 0 signed out, anything else a fault. Called on the service
       socket's thread before every connection attempt. */
    typedef int (*veyra_token_fn)(void* user, char* buffer, size_t capacity);
    /* One log line; called from any library thread. */
    typedef void (*veyra_log_fn)(void* user, const char* line);
    /* Events wait (called only when the queue turns from empty to non-empty); must return at once. */
    typedef void (*veyra_wake_fn)(void* user);
    /* Signs `length` bytes with the device's P-256 key into r then s (32 bytes each); 1 is success. */
    typedef int (*veyra_sign_fn)(void* user, const char* data, size_t length, uint8_t signature[64]);

    /* 208 bytes; `size` says how much of it the host filled (at least 64). */
    typedef struct veyra_config
    {
        uint32_t size;
        const char* service_url;
        veyra_token_fn token_fn;
        void* token_user;
        veyra_log_fn log_fn;
        void* log_user;
        veyra_wake_fn wake_fn;
        void* wake_user;
        double sample_rate;
        int stats_period_ms;
        int help_roles;
        void* reserved;
        const char* device_id;
        const char* key_path;
        veyra_sign_fn sign_fn;
        void* sign_user;
        uint8_t public_key[65];
        const char* client_id;
        uint32_t picture_mode;
    } veyra_config;

    /* 224 bytes, filled by veyra_poll. `text` stays valid until the next veyra_poll or veyra_destroy. */
    typedef struct veyra_event
    {
        int kind;
        int peer;
        int value;
        int reserved;
        const char* text;
        uint8_t data[200];
    } veyra_event;

    enum veyra_event_kind
    {
        VEYRA_EVENT_SERVICE_STATE = 1,
        VEYRA_EVENT_LOBBY_MESSAGE = 2,
        VEYRA_EVENT_ROOM_JOINED = 3,
        VEYRA_EVENT_ROOM_LEFT = 4,
        VEYRA_EVENT_ROOM_STATE = 5,
        VEYRA_EVENT_PEER_JOINED = 6,
        VEYRA_EVENT_PEER_LEFT = 7,
        VEYRA_EVENT_LINK_STATE = 8,
        VEYRA_EVENT_LINK_STATS = 9,
        VEYRA_EVENT_REFUSED = 10,
        VEYRA_EVENT_HELP_STATE = 11,
        VEYRA_EVENT_HELP_INPUT = 12,
        VEYRA_EVENT_HELP_PICTURE = 13,
        VEYRA_EVENT_HELP_STATS = 14,
        VEYRA_EVENT_ROOM_CHECK = 17,
        VEYRA_EVENT_ROOM_WARNING = 18,
        VEYRA_EVENT_HELP_ROLE = 19,
        VEYRA_EVENT_HELP_WINDOW_COMMAND = 20,
        VEYRA_EVENT_HELP_LIMIT = 21,
        VEYRA_EVENT_ROOM_REQUEST = 22,
        VEYRA_EVENT_ROOM_REQUEST_GONE = 23,
        VEYRA_EVENT_ROOM_REQUEST_RESULT = 24,
        VEYRA_EVENT_ROOMS_FULL = 25,
        VEYRA_EVENT_HOST_CHANGED = 26,
        VEYRA_EVENT_ROOM_TEMPO = 27,
        VEYRA_EVENT_FRIEND_LIVE = 28,
        VEYRA_EVENT_TEMPO_SUGGESTION = 29,
        VEYRA_EVENT_DEVICES_CHANGED = 30
    };

    /* "1.0.18". Thread: any. */
    const char* veyra_version(void);
    /* Checks and copies the configuration and starts the library; null on any failure. Thread: host. */
    veyra* veyra_create(const veyra_config* config);
    /* Stops and frees everything; the last call on the handle (null is ignored). Thread: host. */
    void veyra_destroy(veyra* handle);
    /* Moves the oldest waiting event into `out`; 0 when none waits. One host thread at a time. */
    int veyra_poll(veyra* handle, veyra_event* out);
    /* Drops the service connection and connects again at once (after the access token changed). */
    void veyra_reconnect(veyra* handle);

    /* Lobby requests: 1 when the request was handed to the service connection, 0 when refused. The
       service's answers come back as events. Thread: host. */
    int veyra_create_room(veyra* handle, const char* settings);
    int veyra_invite(veyra* handle, const char* friend_id, const char* room_id);
    int veyra_join_invite(veyra* handle, const char* link);
    int veyra_join(veyra* handle, const char* room_id, const char* password);
    int veyra_leave(veyra* handle);
    int veyra_end_room(veyra* handle);
    int veyra_continue(veyra* handle);
    int veyra_rooms(veyra* handle, const char* filter);
    int veyra_set_private(veyra* handle, int on);
    int veyra_set_quality(veyra* handle, const char* quality, const char* scope);
    int veyra_mirror_revoke(veyra* handle, const char* device_id);
    int veyra_mirror_start(veyra* handle, const char* device_id);
    int veyra_send(veyra* handle, const char* json);

    /* Room peers, devices and audio. */

    /* 200 bytes: one peer's link figures; also the data block of VEYRA_EVENT_LINK_STATS. */
    typedef struct veyra_link_stats
    {
        int state; /* as VEYRA_EVENT_LINK_STATE: 0 connecting, 1 connected, 2 degraded, 3 failed, 4 closed */
        int relayed;
        int verdict;
        int reserved0;
        double rtt_base_ms;
        double jitter_ms;
        double concealed_percent;
        double oneway_ms;
        double buffer_ms;
        double send_kbps;
        double recv_kbps;
        int clock_quality;
        int reserved1;
        double clock_offset_ms;
        double clock_error_ms;
        double half_shortest_rtt_ms;
        double clock_drift_ppm;
        double rtt_jitter_ms;
        double target_ms;
        double network_ms;
        double codec_ms;
        double rtt_peak_ms;
        int hiccups_per_minute;
        int limited;
        double concealed_ms_per_minute;
        int send_bitrate_kbps;
        int relay_path; /* 0 none, 1 UDP, 2 the relay's stream leg */
        double frame_ms;
        uint64_t relay_dropped_sends;
        uint64_t frames_failed;
    } veyra_link_stats;

    /* 328 bytes: one peer holding an audio slot of the current room. */
    typedef struct veyra_peer
    {
        int slot;
        int owner;
        int muted;
        int may_speak;
        char id[48];
        char name[64];
        veyra_link_stats stats;
    } veyra_peer;

    /* 148 bytes: one device of the signed-in account. */
    typedef struct veyra_device
    {
        char id[64];
        char name[64];
        int is_this;
        int online;
        int can_control;
        int controls_me;
        int same_network; /* 1 yes, 0 no, -1 unknown */
    } veyra_device;

    /* The number of peers holding an audio slot; the first min(number, max) go into `out` (may be null).
       Thread: host. */
    int veyra_peers(veyra* handle, veyra_peer* out, int max);
    /* The number of the account's devices; the first min(number, max) go into `out` (may be null).
       Thread: host. */
    int veyra_devices(veyra* handle, veyra_device* out, int max);
    /* Fills `frames` interleaved stereo frames of one peer slot; 1 when received audio was there.
       Thread: audio (no locks, no allocation). */
    int veyra_pull_audio(veyra* handle, int slot, float* out, int frames, double sample_rate);
    /* Hands `frames` interleaved stereo frames of local audio to the room; the frames taken.
       Thread: audio (no locks, no allocation). */
    int veyra_push_audio(veyra* handle, const float* in, int frames, double sample_rate);

    /* Remote help. Every function answers 0 for a null handle and for a handle made without help roles.
       Thread: host. */

    /* 984 bytes, filled by veyra_help_status; `size` first (at least 952). Countdowns are whole seconds,
       never below 0. The limit fields need a size of at least 964, `lan` and `path` of 984. */
    typedef struct veyra_help_info
    {
        uint32_t size;
        int role;  /* 1 the customer session is reported, 2 the helper session, 0 none */
        int phase; /* 0 idle, 1 asking for a code, 2 code shown, 3 a helper asks, 4 joining, 5 waiting for
                      acceptance, 6 connecting, 7 connected, 8 getting the connection back, 9 ended */
        int end_code;
        int paused;
        int code_seconds;
        int answer_seconds;
        int accept_seconds;
        int connected_seconds;
        int reconnect_seconds;
        char code[16];
        char peer_name[64];
        char end_reason[32];
        char refusal[32];
        char detail[256];
        char stats[512];
        int limit;
        int limit_active;
        int limit_seconds;
        int lan;
        char path[16];
    } veyra_help_info;

    /* Customer side: asks the service for a code; 0 without the customer role or while help is live. */
    int veyra_help_request(veyra* handle);
    /* Lets the helper who asked connect, or refuses them; 1 when a customer session exists. */
    int veyra_help_accept(veyra* handle);
    int veyra_help_decline(veyra* handle);
    /* Pauses (pause != 0) or resumes the helper's control; 1 when a customer session exists. */
    int veyra_help_pause(veyra* handle, int pause);
    /* Ends whichever session exists. */
    int veyra_help_end(veyra* handle);
    /* Ends the sessions and returns to an idle customer session. */
    int veyra_help_close(veyra* handle);
    /* Helper side: joins a customer's session by the code they read out; 0 without the helper role or
       while help is live. */
    int veyra_support_join(veyra* handle, const char* code);
    /* 1 when this handle may help and the account is allowed to. */
    int veyra_support_allowed(veyra* handle);
    /* 1 when a session was reported; without help roles a record of at least 952 bytes is zero-filled. */
    int veyra_help_status(veyra* handle, veyra_help_info* info);

    /* Remote-help pictures and input. Customer functions need the customer role, helper functions the
       helper role; none of them waits for the network. Surfaces are the customer's windows: 0 the main
       window, 1 to 255 the others. Thread: host. */

    /* 16 bytes: one rectangle of a surface. */
    typedef struct veyra_rect
    {
        int x;
        int y;
        int width;
        int height;
    } veyra_rect;

    /* 56 bytes: one surface picture handed to veyra_help_send_frame. */
    typedef struct veyra_help_image
    {
        int surface; /* 0 to 255; an entry with any other id is left out */
        int order;   /* travels to the helper, clamped to 0..255 */
        int x;
        int y;
        int width;
        int height;
        const void* pixels; /* 32 bits per pixel; null when the surface did not change */
        int stride;
        const veyra_rect* rects; /* what changed since the last picture; may be null */
        int rect_count;
    } veyra_help_image;

    /* 40 bytes: one surface of the picture lent by veyra_support_frame. */
    typedef struct veyra_frame_surface
    {
        int surface;
        int order;
        int x;
        int y;
        int width;
        int height;
        const void* pixels; /* valid until veyra_support_frame_done */
        int stride;         /* width x 4; treat a value below 1 as width x 4 */
        int serial;         /* changes whenever the surface's pixels changed */
    } veyra_frame_surface;

    /* 360 bytes, filled by veyra_support_frame. */
    typedef struct veyra_frame
    {
        int count;
        int view_x;
        int view_y;
        int view_width;
        int view_height;
        int pointer_inside;
        float pointer_x; /* fractions of the customer's main window; -1 outside, 0 before any report */
        float pointer_y;
        int reconnecting; /* the last picture, shown while the connection is got back */
        veyra_frame_surface surfaces[8];
    } veyra_frame;

    /* 144 bytes, filled by veyra_support_surface. */
    typedef struct veyra_surface_info
    {
        int present;
        int may_close;
        int may_move;
        char title[128];
        int reserved;
    } veyra_surface_info;

    /* 52 bytes: one input event of the helper. */
    typedef struct veyra_input
    {
        uint32_t sequence; /* given by the customer's side; ignored when sending */
        int kind;          /* 1 move, 2 button down, 3 button up, 4 wheel, 5 key */
        int surface;
        float x; /* fractions of the surface */
        float y;
        int buttons;   /* 1 left, 2 right, 4 middle */
        int modifiers; /* 1 shift, 2 ctrl, 4 alt, 8 command */
        float wheel_x;
        float wheel_y;
        int wheel_flag_1; /* smooth scrolling */
        int wheel_flag_2; /* reversed direction */
        int key;          /* 0 to 27 of the remote-help key table */
        int character;
    } veyra_input;

    /* 16 bytes: a window command of the helper. */
    typedef struct veyra_window_command
    {
        int kind; /* 1 close, 2 move */
        int surface;
        int x; /* the new top-left for a move, -30000 to 30000 */
        int y;
    } veyra_window_command;

    /* 56 bytes, filled by veyra_support_view; `size` first (at least 56). */
    typedef struct veyra_view_info
    {
        uint32_t size;
        int role;
        int picture_mode; /* 0 balance, 1 quality, 2 speed */
        int mode_confirmed;
        int fps;
        int kbps;
        int level_percent; /* this and the fields up to min_fps: -1 when the helper heard no report */
        int jpeg_quality;
        int full_chroma;
        int half_size;
        int stepped_down;
        int min_fps;
        double queue_ms;
    } veyra_view_info;

    /* 40 bytes, filled by veyra_support_latency. */
    typedef struct veyra_latency
    {
        int fps;
        int samples;
        double last_ms;
        double median_ms;
        double p95_ms;
        double mean_ms;
    } veyra_latency;

    /* Customer side. 1 when the sender wants a new picture now. */
    int veyra_help_frame_wanted(veyra* handle);
    /* Hands one picture of `count` surfaces over for coding and sending; the pixels are read during the
       call only. `capture_ms` is the time the host spent making the picture. */
    int veyra_help_send_frame(veyra* handle, const veyra_help_image* images, int count, int capture_ms);
    /* Offers or updates surface 1..255 (flags: 1 may close, 2 may move); a null title withdraws it. */
    int veyra_help_surface(veyra* handle, int surface, const char* title, uint32_t flags);
    /* The local mouse pointer as fractions of the main window, and whether it is over it. */
    void veyra_help_pointer(veyra* handle, float x, float y, int inside);
    /* Takes the oldest waiting input event of the helper; 0 when none waits. */
    int veyra_help_next_input(veyra* handle, veyra_input* out);
    /* The sequence number of the last input event the host carried out. */
    void veyra_help_input_done(veyra* handle, uint32_t sequence);
    /* Takes the oldest waiting window command of the helper; 0 when none waits. */
    int veyra_help_next_window_command(veyra* handle, veyra_window_command* out);

    /* Helper side. Lends the newest picture (the number of surfaces written, 0 to 8); its pixels stay
       valid until veyra_support_frame_done, which must come before the next veyra_support_frame. */
    int veyra_support_frame(veyra* handle, veyra_frame* out);
    void veyra_support_frame_done(veyra* handle);
    /* 1 when the customer offers surface 0..255, with its rights and title. */
    int veyra_support_surface(veyra* handle, int surface, veyra_surface_info* out);
    /* Sends one input event; 0 for a kind outside 1..5, a surface outside 0..255, a key outside 0..27 or
       while no connection can take it. */
    int veyra_support_send_input(veyra* handle, const veyra_input* in);
    /* Ask the customer's program to close or move surface 1..255, when the customer allowed it. */
    int veyra_support_close_window(veyra* handle, int surface);
    int veyra_support_move_window(veyra* handle, int surface, int x, int y);
    int veyra_support_picture_mode(veyra* handle);
    /* 0 for a mode above 2. */
    int veyra_support_set_picture_mode(veyra* handle, uint32_t mode);
    /* 1 while a session is connected or getting its connection back (help phases 7 and 8). */
    int veyra_support_view(veyra* handle, veyra_view_info* info);
    int veyra_support_latency(veyra* handle, veyra_latency* out);

#ifdef __cplusplus
}
#endif
