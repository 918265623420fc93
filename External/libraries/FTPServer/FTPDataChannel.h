#pragma once
// The data connection a client asked for with PASV/EPSV (we listen, it connects) or PORT/EPRT
// (we connect to it). Non-blocking from start to end: the session polls socket() for
// pollEvents() and calls advance() until the connection is open.
// A passive channel takes a connection only from the control connection's peer host; others are
// dropped and the channel goes on waiting, so nobody else can grab the transfer.

#include "External/libraries/FTPServer/FTPEndpoint.h"
#include "External/libraries/FTPServer/FTPFileDescriptor.h"

#include <cstdint>
#include <optional>

class FTPDataChannel {
public:
    enum class State { Waiting, Open, Failed };

    // Listens on `local`'s address at a port of [first, first + count), starting at a random port
    // of the range. When count is 0, at a random free port outside the range the system gives
    // connecting sockets theirs from, else at one the system chooses. None when no port is free.
    static std::optional<FTPDataChannel> listenPassive(const FTPEndpoint& local, std::uint16_t first,
                                                       unsigned count);
    // Prepares a connection to `target` from `local`'s address; start() begins it.
    static FTPDataChannel active(const FTPEndpoint& target, const FTPEndpoint& local);

    bool isPassive() const { return passive_; }
    // The passive listening address (its port is the one to announce).
    const FTPEndpoint& endpoint() const { return endpoint_; }

    // Begins connecting (active) or waiting for the client (passive).
    State start();
    // Moves on after socket() became ready for pollEvents().
    State advance(const FTPEndpoint& peer);
    State state() const { return state_; }
    int socket() const { return socket_.get(); }
    short pollEvents() const;
    // The open connection; the channel is spent afterwards.
    FTPFileDescriptor takeConnection() { return std::move(socket_); }

private:
    bool passive_ = false;
    FTPEndpoint endpoint_;
    FTPEndpoint local_;
    FTPFileDescriptor socket_;
    State state_ = State::Waiting;
    bool connecting_ = false;
};
