#pragma once
// Shader sources without a version line: ShaderProgram prepends
// "#version 330 core" on the desktop and "#version 300 es" plus default
// precisions for the browser, so one text serves both.

namespace eng::gl::shaders {

// Functions every fragment shader may call (value noise for the noise
// shading and the clouds); ShaderProgram puts them after the version line.
extern const char* const kFragmentLibrary;
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace eng::gl::shaders
