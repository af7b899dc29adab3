// What the frame benchmarks that play a video around the viewer share: a headless renderer, the main
// camera and a sphere whose YUV picture changes every frame, as the player hands frames over.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/VideoFrame.h"
#include "engine/render/Renderer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

// Two 2048x1024 checkerboards of different shades, shown in turn so every frame uploads new planes.
inline std::array<std::shared_ptr<engine::VideoFrame>, 2> CheckerFrames() {
    std::array<std::shared_ptr<engine::VideoFrame>, 2> f;
    int w = 2048, h = 1024;
    uint8_t shade = 100;
    for (auto& frame : f) {
        frame = std::make_shared<engine::VideoFrame>();
        frame->width = w;
        frame->height = h;
        frame->planes[0].resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->planes[0][size_t(y) * w + x] = uint8_t((x / 64 + y / 64) % 2 ? shade : 220);
        frame->planes[1].assign(size_t(w / 2) * (h / 2), 90);
        frame->planes[2].assign(size_t(w / 2) * (h / 2), 160);
        frame->strides = {w, w / 2, w / 2};
        shade += 40;
    }
    return f;
}

// The headless renderer; without one the benchmark cannot measure anything and ends.
inline std::unique_ptr<engine::Renderer> RendererOrExit(const char* program) {
    std::string why;
    auto renderer = engine::Renderer::Create({}, &why);
    if (!renderer) {
        std::fprintf(stderr, "%s: no renderer: %s\n", program, why.c_str());
        std::exit(1);
    }
    return renderer;
}

// The main camera (black background, 75 degrees) under parent.
inline engine::SceneObject* AddMainCamera(engine::SceneObject* parent = nullptr) {
    auto* cam = engine::SceneObject::Create("Main Camera", parent);
    cam->SetTag("MainCamera");
    auto* main = cam->AddComponent<engine::Camera>();
    main->clearFlags = engine::CameraClearFlags::SolidColor;
    main->backgroundColor = {0, 0, 0, 1};
    main->fieldOfView = 75;
    return cam;
}

// The video sphere around the viewer, showing frame.
inline engine::MeshDisplay* AddVideoSphere(std::shared_ptr<engine::VideoFrame> frame) {
    auto* sphere = engine::SceneObject::Create("Sphere")->AddComponent<engine::MeshDisplay>();
    sphere->mesh = engine::Mesh::Sphere(10, 64, true);
    sphere->material->videoFrame = std::move(frame);
    return sphere;
}

} // namespace bench
