#pragma once
// The tests' web server: loopback_server.py on 127.0.0.1, port 0, serving a folder (optionally over TLS with a
// given certificate) or silent (accepting and never answering), stopped when the object goes.

#include "tests/support/argv_words.h"
#include "tests/support/spawned_program.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class LoopbackServer {
public:
    // With `log`, the server appends the path of every GET it receives to that file, one a line.
    explicit LoopbackServer(const std::string& folder, const std::string& cert = {}, const std::string& key = {},
                            const std::string& log = {})
    {
        std::vector<std::string> args = {folder};
        if (!cert.empty())
            args.insert(args.end(), {"--tls", cert, key});
        if (!log.empty())
            args.insert(args.end(), {"--log", log});
        Spawn(args);
    }
    // A server that accepts every connection and never answers; with `log`, it notes "connection" there for
    // each.
    struct Silent {
        std::string log;
    };
    explicit LoopbackServer(const Silent& silent)
    {
        std::vector<std::string> args = {"/", "--silent"};
        if (!silent.log.empty())
            args.insert(args.end(), {"--log", silent.log});
        Spawn(args);
    }
    ~LoopbackServer()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Running() const { return pid > 0 && port > 0; }
    // What a server noted in its log, one entry a line.
    static std::vector<std::string> Logged(const std::string& log)
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string Url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port) + "/" + path;
    }

private:
    // Starts the server with `args` and reads the port it listens on.
    void Spawn(const std::vector<std::string>& args)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> words = {"python3", std::string(TAZEL_SOURCE_DIR) + "/tests/browserhost/loopback_server.py"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv = ArgvOf(words);
        if (posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        if (in && std::fscanf(in, "%d", &port) != 1)
            port = 0;
        if (in)
            std::fclose(in);
    }

    pid_t pid = 0;
    int port = 0;
};

// Makes a certificate for 127.0.0.1 that nobody vouches for, with its key; false when openssl could not.
inline bool MakeUnvouchedCertificate(const std::string& cert, const std::string& key)
{
    return SpawnedProgram::Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                                   "-days", "1", "-keyout", key, "-out", cert},
               SpawnOptions())
               .exitCode == 0;
}
