// A one-thread HTTP server on 127.0.0.1 (a free port) for the fetch tests: it answers every
// request with one fixed body, or holds the connection open without answering (slow).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Url can be used as soon as the constructor returns, because the socket is bound and listening by
// then. Requests are handled one after another on the server's own thread.
class TinyServer {
public:
    explicit TinyServer(std::string body, bool answer = true)
        : body_(std::move(body)), answer_(answer) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // sin_port stays 0, which makes bind pick a free port; getsockname then reads back the
        // number.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        listen(fd_, 8);
        // Started last, since Serve uses fd_. A client that connects earlier waits in the listen
        // backlog.
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyServer() {
        // The join comes before the closes because Serve still uses fd_ and appends to held_ until
        // it ends.
        stop_ = true;
        thread_.join();
        for (int c : held_) close(c);
        close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

    // A port nothing listens on: bound, then released.
    static std::string UnreachableUrl() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/config";
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit brings the loop back to check stop_; a bare accept would block until
            // a client came.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[1024];
            // Reads up to the blank line that ends the headers. They may arrive in several pieces,
            // hence the search over the collected text.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t got = recv(c, buf, sizeof buf, 0);
                if (got <= 0) break;
                request.append(buf, static_cast<size_t>(got));
            }
            if (!answer_) {
                // Left open so the client sees neither a reply nor a close; the destructor closes
                // it.
                held_.push_back(c);
                continue;
            }
            std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Connection: close\r\nContent-Length: " +
                std::to_string(body_.size()) + "\r\n\r\n" + body_;
            // MSG_NOSIGNAL turns a client that has already hung up into an error return instead of
            // a SIGPIPE that would end the test process.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    std::string body_;
    bool answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};
