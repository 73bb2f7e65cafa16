#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the web loader and the services that use
// it. Each path answers with a fixed reply; a reply may stall after its first bytes and hold
// the connection open until the server stops (a transfer that never finishes). The server runs
// on threads of its own; the game code under test stays on the frame loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sf::test {

class LoopbackHttpServer {
  public:
    struct Reply {
        Reply(int status = 200, std::string body = "", std::string contentType = "text/plain",
              bool stall = false, std::string location = "")
            : status(status),
              body(std::move(body)),
              contentType(std::move(contentType)),
              stall(stall),
              location(std::move(location)) {}
        int status;
        std::string body;
        std::string contentType;
        bool stall;            // send the headers and half the body, then nothing more
        std::string location;  // a redirect's target
    };

    LoopbackHttpServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listen_, 16);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        acceptor_.join();
        for (auto& t : workers_) t.join();
    }

    void Set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // How many requests asked for `path` (any query) so far.
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }

  private:
    void AcceptLoop() {
        while (!stop_) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, c] { Serve(c); });
        }
    }
    void Serve(int c) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        std::string path = "/";
        const size_t sp = request.find(' ');
        if (sp != std::string::npos)
            path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        path = path.substr(0, path.find('?'));  // replies and hits go by path, not query
        Reply reply{404, "<html><body>Not Found</body></html>", "text/html"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[path];
            if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
        }
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                           " X\r\nContent-Type: " + reply.contentType +
                           (reply.location.empty() ? "" : "\r\nLocation: " + reply.location) +
                           "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n\r\n";
        SendAll(c, head);
        if (reply.stall) {
            SendAll(c, reply.body.substr(0, reply.body.size() / 2));
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            SendAll(c, reply.body);
        }
        close(c);
    }
    static void SendAll(int c, const std::string& s) {
        size_t sent = 0;
        while (sent < s.size()) {
            const ssize_t n = send(c, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
};

}  // namespace sf::test
