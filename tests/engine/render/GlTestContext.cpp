#include "tests/engine/render/GlTestContext.h"

#define GLFW_INCLUDE_NONE  // GL comes from engine/render/gl/GlApi.h
#include <GLFW/glfw3.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
    int display = 70 + static_cast<int>(getpid() % 200);
    std::string name = ":" + std::to_string(display);
    pid_t pid = fork();
    if (pid == 0) {
        execl(binary, binary, name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              nullptr);
        _exit(127);
    }
    if (pid < 0) return false;
    gXvfb = pid;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 100; ++i) {
        struct stat st {};
        if (stat(socket.c_str(), &st) == 0) {
            setenv("DISPLAY", name.c_str(), 1);
            return true;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
