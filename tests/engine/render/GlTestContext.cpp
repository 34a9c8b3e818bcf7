#include "tests/engine/render/GlTestContext.h"

#define GLFW_INCLUDE_NONE  // GL comes from engine/render/gl/GlApi.h
#include <GLFW/glfw3.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace eng::test {

namespace {
pid_t gXvfb = 0;
GLFWwindow* gWindow = nullptr;
bool gTried = false;
bool gReady = false;
std::string gWhy;

void StopXvfb() {
    if (gWindow) glfwDestroyWindow(gWindow);
    glfwTerminate();
    if (gXvfb > 0) {
        kill(gXvfb, SIGTERM);
        waitpid(gXvfb, nullptr, 0);
    }
}

bool StartXvfb() {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    const char* binary = nullptr;
    for (const char* c : candidates) {
        if (access(c, X_OK) == 0) binary = c;
    }
    if (!binary) return false;
    // The server picks a free display itself and writes its number down the
    // pipe once it listens: a number of our own choosing could be another
    // test's server, started at the same moment, which goes when that test ends.
    int ready[2];
    if (pipe(ready) != 0) return false;
    const std::string fd = std::to_string(ready[1]);  // made before the fork: the child only execs
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        execl(binary, binary, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", nullptr);
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return false;
    }
    gXvfb = pid;
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // Ten seconds: a loaded machine under a sanitizer starts it slowly.
    while (poll(&wait, 1, 10000) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) {
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    return false;
}
}  // namespace

bool GlTestContext::Acquire(std::string& why) {
    if (!gTried) {
        gTried = true;
        std::atexit(StopXvfb);
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !StartXvfb()) {
            gWhy = "no DISPLAY and no Xvfb to start";
        } else if (!glfwInit()) {
            gWhy = "GLFW cannot open the display";
        } else {
            glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
            glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
            glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
            gWindow = glfwCreateWindow(64, 64, "test", nullptr, nullptr);
            if (!gWindow) {
                gWhy = "no OpenGL 3.3 core context on this display";
            } else {
                glfwMakeContextCurrent(gWindow);
                gReady = true;
            }
        }
    }
    why = gWhy;
    return gReady;
}

}  // namespace eng::test
