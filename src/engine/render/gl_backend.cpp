// The OpenGL ES 3 back end. Sections: shaders, resources (meshes, textures, buffers, the
// frame's framebuffers), drawing a frame, reading pixels and presenting.
//
// A frame is drawn into an offscreen multisampled framebuffer, resolved into a single-sample
// one (the overlay draws there too, and screenshots read from it) and blitted to the window:
// ES does not allow reading pixels from a multisampled window surface.
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/render/backend.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace vd {
namespace {

// --- shaders --------------------------------------------------------------------------------

const char* kInstancedVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aInstanceColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));
  vec3 c0 = vec3(aRow0.x, aRow1.x, aRow2.x);
  vec3 c1 = vec3(aRow0.y, aRow1.y, aRow2.y);
  vec3 c2 = vec3(aRow0.z, aRow1.z, aRow2.z);
  // Rotation times scale: dividing by the squared scales gives the inverse transpose.
  vec3 n = aNormal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-8));
  vNormal = mat3(c0, c1, c2) * n;
  vColor = aColor * aInstanceColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lambert shading in world space. uLightDirection is the way the light travels, so it is negated:
// a light going (0, -1, 0) gives an upward face d = 1, and a side face d = 0 and the ambient term
// alone. Back faces flip their normal so that double-sided meshes are lit on both sides; this
// relies on the clockwise front face set in Draw.
const char* kLitFs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float d = max(dot(n, -uLightDirection), 0.0);
  fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * d), vColor.a);
}
)";

// Takes the same inputs as kLitFs so that both link with kInstancedVs. It reads no light uniforms,
// so their locations are -1 in this program.
const char* kUnlitFs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kMagentaFs = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Serves both the draw lists and the debug lines, so the attribute locations 0, 1 and 2 must agree
// with _listVao and _lineVao as set up in Init.
const char* kListVs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// One program draws untextured, textured and distance-field quads, so commands can mix them
// without a program switch. A vUv.x below -0.5 marks an untextured vertex. In mode 1, with an edge
// of 0.5 and w of 0.1, alpha is 0 up to a distance of 0.4, one half at 0.5 and 1 from 0.6. Full
// grey squeezes the brightness into 0.12 to 0.92, so black turns dark grey and white is dimmed.
const char* kListFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform vec2 uEdge;  // distance-field edge and extra softness
uniform float uGrey;
out vec4 fragColor;
void main() {
  vec4 c;
  if (vUv.x < -0.5) {
    c = vColor;  // untextured
  } else if (uMode == 1) {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d), 1e-4) + uEdge.y;
    // Never below zero: the quads' borders (distance 0) stay clear at any size.
    float a = smoothstep(max(uEdge.x - w, 0.0), uEdge.x + w, d);
    c = vec4(vColor.rgb, vColor.a * a);
  } else {
    c = texture(uTexture, vUv) * vColor;
  }
  if (uGrey > 0.0) {
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    c.rgb = mix(c.rgb, vec3(l * 0.8 + 0.12), uGrey);
  }
  fragColor = c;
}
)";

// Keeps the vertex alpha, so faded elements stay faded while the placeholder is in use. The
// texture is not sampled, so a glyph shows as its whole quad.
const char* kListMagentaFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, vColor.a); }
)";

// Returns 0 on failure with the compiler's message in `log`, cut to the buffer's size; the failed
// shader object is already deleted then. On success `log` is left untouched.
GLuint Compile(GLenum kind, const char* source, std::string& log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    log.assign(buf, static_cast<size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller owns, or 0 with the reason in `log`. No shader object outlives the
// call on a failure path.
GLuint Link(const char* vs, const char* fs, std::string& log) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion, so the program can still use both; they go when
  // the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    log.assign(buf, static_cast<size_t>(n));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A program with its uniform locations. A uniform the shader lacks, or that was optimised away,
// stays at -1, and GL ignores a glUniform call on -1. The struct is plain data, so a copy shares
// the same GL program; the destructor has to allow for that.
struct Program {
  GLuint id = 0;
  GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, matrix = -1, texture = -1, mode = -1,
        edge = -1, grey = -1;
  // Needs a successfully linked `id`: locations are fixed at link time and differ between
  // programs.
  void Locate() {
    viewProjection = glGetUniformLocation(id, "uViewProjection");
    lightDirection = glGetUniformLocation(id, "uLightDirection");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    matrix = glGetUniformLocation(id, "uMatrix");
    texture = glGetUniformLocation(id, "uTexture");
    mode = glGetUniformLocation(id, "uMode");
    edge = glGetUniformLocation(id, "uEdge");
    grey = glGetUniformLocation(id, "uGrey");
  }
};

// The interleaved layout uploaded to a mesh's vertex buffer: 12 bytes of position, 12 of normal
// and 4 of colour, 28 in all. The attribute pointers in MeshFor take their offsets from it, and
// uvs are not uploaded, as no mesh shader reads them.
struct GpuVertex {
  float position[3];
  float normal[3];
  uint32_t color;
};

// The GL side of one mesh. The handle does not have to keep the mesh alive: Sweep watches it to
// learn when the mesh is gone. There is no destructor, so whoever erases an entry must delete the
// three GL objects first.
struct GpuMesh {
  Ref<Mesh> mesh;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  // The Mesh::Version() last uploaded; a difference makes MeshFor upload again.
  uint64_t version = 0;
};

// The GL side of one texture, with the same ownership rule as GpuMesh. `version` and `smooth`
// record what GL currently holds, so a change of filter does not cost an upload of the pixels.
struct GpuTexture {
  Ref<Texture> texture;
  GLuint id = 0;
  uint64_t version = 0;
  bool smooth = true;
};

// --- the back end ---------------------------------------------------------------------------

class GlBackend final : public RenderBackend {
 public:
  bool Init(std::string& error);
  ~GlBackend() override;

  bool IsGpu() const override { return true; }
  void Draw(const FrameData& frame) override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
  void Present() override;
  int DrawCalls() const override { return _drawCalls; }

 private:
  // Links a program into `p`. When that fails and a fallback is given, `p` becomes a copy of the
  // fallback and the result is still true.
  bool MakeProgram(Program& p, const char* name, const char* vs, const char* fs, const Program* fallback);
  GpuMesh* MeshFor(const Mesh* mesh);
  GLuint TextureFor(const Texture* texture);
  void Sweep();
  void EnsureTargets(int w, int h);
  void DrawBatches(const FrameData& frame);
  // The type is written vd::DrawList because inside the class the plain name means this method.
  void DrawList(const vd::DrawList& list, const Mat4& matrix);
  void DrawLines(const FrameData& frame);

  Program _lit, _unlit, _magenta, _list, _listMagenta;
  // Keyed by instance id. References to elements of an unordered_map survive insertions, so the
  // pointer MeshFor returns holds until Sweep erases that entry.
  std::unordered_map<int, GpuMesh> _meshes;
  std::unordered_map<int, GpuTexture> _textures;
  // Holds the instances of all the frame's batches, one batch after another; refilled by
  // DrawBatches.
  GLuint _instanceVbo = 0;
  GLuint _listVao = 0, _listVbo = 0, _listIbo = 0;
  GLuint _lineVao = 0, _lineVbo = 0;
  // Offscreen targets: multisampled colour and depth, resolved into `_resolveFbo`.
  GLuint _msFbo = 0, _msColor = 0, _msDepth = 0;
  // The finished frame: the overlay, ReadPixels and Present use this one. Its depth buffer serves
  // only when there is no multisampled framebuffer and the scene is drawn here directly.
  GLuint _resolveFbo = 0, _resolveColor = 0, _resolveDepth = 0;
  // `_samples` drops to 0 once a multisampled framebuffer turns out incomplete, so later resizes
  // do not try again.
  int _targetW = 0, _targetH = 0, _samples = 0;
  int _drawCalls = 0;
  unsigned _frameCount = 0;
};

bool GlBackend::MakeProgram(Program& p, const char* name, const char* vs, const char* fs, const Program* fallback) {
  std::string log;
  p.id = Link(vs, fs, log);
  if (!p.id) {
    if (!fallback) return false;
    Log::Warning("Shader '{}' does not compile: {}; drawing with the magenta placeholder", name, log);
    // Copies the uniform locations along with the id, so drawing code uses `p` without knowing
    // that it is a placeholder.
    p = *fallback;
    return true;
  }
  p.Locate();
  return true;
}

// Needs a current GL context on this thread. Failure is reported through `error` for a missing
// context, a context of another kind or placeholder shaders that do not compile; any other shader
// failure only changes how things look.
bool GlBackend::Init(std::string& error) {
  // glGetString returns null when no context is current, which makes it a cheap test before any
  // other GL call.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    error = "no current OpenGL context";
    return false;
  }
  // A search from position 0 that must match at 0 is a prefix test: "OpenGL ES 3.2 ..." passes,
  // while a desktop "4.6.0 ..." does not.
  if (std::string(version).rfind("OpenGL ES 3", 0) != 0) {
    error = std::string("the context is not OpenGL ES 3 (") + version + ")";
    return false;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info("Drawing with {} ({})", version, renderer ? renderer : "unknown renderer");
  // The placeholders come first because the other programs fall back to them; they have no
  // fallback of their own, so their failure ends the start.
  if (!MakeProgram(_magenta, "magenta", kInstancedVs, kMagentaFs, nullptr) ||
      !MakeProgram(_listMagenta, "list magenta", kListVs, kListMagentaFs, nullptr)) {
    error = "the placeholder shaders do not compile";
    return false;
  }
  // The results can be ignored: with a fallback given, MakeProgram always returns true.
  MakeProgram(_lit, "lit", kInstancedVs, kLitFs, &_magenta);
  MakeProgram(_unlit, "unlit", kInstancedVs, kUnlitFs, &_magenta);
  MakeProgram(_list, "textured", kListVs, kListFs, &_listMagenta);

  glGenBuffers(1, &_instanceVbo);
  glGenVertexArrays(1, &_listVao);
  glGenBuffers(1, &_listVbo);
  glGenBuffers(1, &_listIbo);
  // The vertex array must be bound before the index buffer, since the GL_ELEMENT_ARRAY_BUFFER
  // binding is stored in it. The array buffer is captured separately by each glVertexAttribPointer
  // call.
  glBindVertexArray(_listVao);
  glBindBuffer(GL_ARRAY_BUFFER, _listVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _listIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
  glEnableVertexAttribArray(2);
  // Four normalised bytes: 255 arrives in the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, color)));

  // Lines have no index buffer and no uv array. Attribute 1 stays disabled here, so the shader
  // reads the constant that DrawLines sets.
  glGenVertexArrays(1, &_lineVao);
  glGenBuffers(1, &_lineVbo);
  glBindVertexArray(_lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugLineVertex),
                        reinterpret_cast<void*>(offsetof(DebugLineVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DebugLineVertex),
                        reinterpret_cast<void*>(offsetof(DebugLineVertex, color)));
  glBindVertexArray(0);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Four samples at most, fewer if the driver offers fewer. A result of 0 or 1 makes EnsureTargets
  // skip the multisampled framebuffer.
  _samples = std::min(4, static_cast<int>(maxSamples));
  if (glGetError() != GL_NO_ERROR) Log::Warning("OpenGL reported an error while starting");
  return true;
}

// Must run while the context is still current. Names that were never created are 0, and GL ignores
// deleting 0, so a back end that stopped halfway through Init takes the same path.
GlBackend::~GlBackend() {
  for (auto& [id, m] : _meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
  GLuint buffers[] = {_instanceVbo, _listVbo, _listIbo, _lineVbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {_listVao, _lineVao};
  glDeleteVertexArrays(2, vaos);
  GLuint fbos[] = {_msFbo, _resolveFbo};
  glDeleteFramebuffers(2, fbos);
  GLuint rbs[] = {_msColor, _msDepth, _resolveColor, _resolveDepth};
  glDeleteRenderbuffers(4, rbs);
  // A program that fell back carries a placeholder's id. Skipping those leaves each placeholder to
  // be deleted once, below.
  for (Program* p : {&_lit, &_unlit, &_list}) {
    if (p->id != _magenta.id && p->id != _listMagenta.id) glDeleteProgram(p->id);
  }
  glDeleteProgram(_magenta.id);
  glDeleteProgram(_listMagenta.id);
}

// --- resources --------------------------------------------------------------------------------

GpuMesh* GlBackend::MeshFor(const Mesh* mesh) {
  // Creates an empty entry on first use; a vao of 0 then tells that the GL objects are still to be
  // made.
  GpuMesh& g = _meshes[mesh->InstanceId()];
  if (!g.vao) {
    // The const is dropped only because Ref wants a plain pointer; the back end does not change
    // the mesh.
    g.mesh = Ref<Mesh>(const_cast<Mesh*>(mesh));
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    // The instance attributes 3 to 6 are enabled here and advance once per instance rather than
    // per vertex. Their pointers depend on where a batch lies in the buffer, so DrawBatches sets
    // them before each draw.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
      glVertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
    }
    glBindVertexArray(0);
  }
  // The stored version starts at 0, so a mesh whose version is 0 uploads nothing and keeps a count
  // of 0, which DrawBatches skips.
  if (g.version != mesh->Version()) {
    // Normals and colours are read with the positions' index, so the three arrays must be equally
    // long. Mesh::Apply sees to that, so it has to run after any edit of the arrays.
    std::vector<GpuVertex> v(mesh->positions.size());
    for (size_t i = 0; i < v.size(); ++i) {
      v[i] = {{mesh->positions[i].x, mesh->positions[i].y, mesh->positions[i].z},
              {mesh->normals[i].x, mesh->normals[i].y, mesh->normals[i].z},
              PackColor(mesh->colors[i])};
    }
    // Binding an index buffer changes the vertex array bound at that moment. DrawBatches may still
    // have the previous mesh's array bound, and without this line that mesh would end up with this
    // one's indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GpuVertex)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(mesh->indices.size());
    g.version = mesh->Version();
  }
  return &g;
}

// Returns the GL texture for `texture`, uploading what changed, and leaves it bound to the active
// texture unit; the callers rely on that binding and ignore the result. Null stands for the white
// texture, so untextured commands need no case of their own.
GLuint GlBackend::TextureFor(const Texture* texture) {
  if (!texture) texture = Texture::White();
  GpuTexture& g = _textures[texture->InstanceId()];
  bool fresh = g.id == 0;
  if (fresh) {
    g.texture = Ref<Texture>(const_cast<Texture*>(texture));
    glGenTextures(1, &g.id);
  }
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (fresh || g.version != texture->Version()) {
    bool r8 = texture->Format() == TextureFormat::R8;
    // Rows are tightly packed. With GL's default alignment of 4, an R8 texture 5 pixels wide would
    // be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
      glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, texture->Width(), texture->Height(), 0,
                   r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->Pixels().data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      // Overwrites the existing storage, so a new version must keep the width, height and format
      // of the first upload.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), r8 ? GL_RED : GL_RGBA,
                      GL_UNSIGNED_BYTE, texture->Pixels().data());
    }
    g.version = texture->Version();
    // Called only after GL has taken its copy of the pixels.
    texture->PixelsUploaded();
  }
  // A fresh texture must pass here whatever its setting: GL's default minifying filter wants
  // mipmaps, none are made, and such a texture would sample as black.
  if (fresh || g.smooth != texture->Smooth()) {
    GLint f = texture->Smooth() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    g.smooth = texture->Smooth();
  }
  return g.id;
}

// Runs every 60th frame, before anything is drawn, so no entry disappears while a draw is using
// it.
void GlBackend::Sweep() {
  // Resources of destroyed meshes and textures go once their handles read as none.
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (!it->second.mesh) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (!it->second.texture) {
      glDeleteTextures(1, &it->second.id);
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Makes the framebuffers match the frame's size and returns at once when they already do. A resize
// throws the old contents away. It leaves some framebuffer bound, so Draw binds its own
// afterwards.
void GlBackend::EnsureTargets(int w, int h) {
  if (w == _targetW && h == _targetH && _resolveFbo) return;
  GLuint fbos[] = {_msFbo, _resolveFbo};
  glDeleteFramebuffers(2, fbos);
  GLuint rbs[] = {_msColor, _msDepth, _resolveColor, _resolveDepth};
  glDeleteRenderbuffers(4, rbs);
  _msFbo = _msColor = _msDepth = _resolveFbo = _resolveColor = _resolveDepth = 0;
  _targetW = w;
  _targetH = h;

  // Builds one framebuffer and tells whether it is complete. A sample count of 0 gives ordinary
  // single-sample storage, so the same code serves both kinds.
  auto make = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Both framebuffers use GL_RGBA8 at the same size because a multisample resolve requires
    // matching formats and identical rectangles.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  if (!make(_resolveFbo, _resolveColor, _resolveDepth, 0)) Log::Error("The frame's framebuffer is incomplete");
  if (_samples > 1 && !make(_msFbo, _msColor, _msDepth, _samples)) {
    Log::Warning("Multisampling is not available; edges are not smoothed");
    // From here on Draw sees no multisampled framebuffer, renders straight into the resolve one
    // and skips the resolve step.
    _samples = 0;
    GLuint f = _msFbo;
    glDeleteFramebuffers(1, &f);
    GLuint r[] = {_msColor, _msDepth};
    glDeleteRenderbuffers(2, r);
    _msFbo = _msColor = _msDepth = 0;
  }
}

// --- drawing a frame -----------------------------------------------------------------------------

void GlBackend::Draw(const FrameData& frame) {
  _drawCalls = 0;
  if (++_frameCount % 60 == 0) Sweep();
  // At least one pixel each way, so a minimised window with a size of 0 still gets valid
  // framebuffers.
  int w = std::max(1, frame.width), h = std::max(1, frame.height);
  EnsureTargets(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, _msFbo ? _msFbo : _resolveFbo);
  glViewport(0, 0, w, h);
  // glClear obeys the scissor rectangle and the write masks, so state left behind by other drawing
  // would leave parts of the frame uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Color cc = frame.view.clearColor;
  glClearColor(cc.r, cc.g, cc.b, 1.0f);
  // The condition groups as (clearColorBuffer or no camera). With no camera nothing else would
  // cover the old picture, so the colour is cleared whatever the view asks. Depth is cleared every
  // frame.
  glClear((frame.view.clearColorBuffer || !frame.view.hasCamera ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

  if (frame.view.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from the front
    DrawBatches(frame);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending over an opaque pixel keeps it opaque: a source
    // alpha of 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // World quads and lines are hidden by nearer meshes but do not write depth, so they cannot
    // hide one another; among themselves the drawing order decides.
    glDepthMask(GL_FALSE);
    DrawList(frame.world, frame.view.viewProjection);
    DrawLines(frame);
    glDisable(GL_DEPTH_TEST);
    DrawList(frame.onTop, frame.view.viewProjection);
    // Depth writes must be on again, as this mask would also hold back a later depth clear.
    glDepthMask(GL_TRUE);
  }

  // The UI: pixels with y up, over everything.
  glDisable(GL_DEPTH_TEST);
  // Set again because the camera block may have been skipped.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Maps (0, 0) to the lower left corner and (w, h) to the upper right. The wide z range keeps
  // elements with a depth offset from being clipped.
  Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1000.0f, 1000.0f);
  DrawList(frame.screen, ortho);
  glDisable(GL_BLEND);

  if (_msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // The overlay draws into the resolved frame next.
  glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Uploads the instances of all batches in one go, then issues one instanced draw per batch, in the
// order given. It leaves blending off and depth writes on, but may leave culling on.
void GlBackend::DrawBatches(const FrameData& frame) {
  if (frame.batches.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
  // Passing null gives the buffer new storage, so the driver need not wait for draws still reading
  // the old one. frame.instanceCount must be at least the sum over the batches, or the later
  // uploads would run past the end.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instanceCount * sizeof(MeshInstance)), nullptr,
               GL_STREAM_DRAW);
  std::vector<size_t> firsts(frame.batches.size());
  size_t offset = 0;
  for (size_t i = 0; i < frame.batches.size(); ++i) {
    const MeshBatch& b = frame.batches[i];
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(MeshInstance)),
                    static_cast<GLsizeiptr>(b.instanceCount * sizeof(MeshInstance)), b.instances);
    // The first instance of each batch: batches of 3, 5 and 2 instances start at 0, 3 and 8.
    firsts[i] = offset;
    offset += b.instanceCount;
  }
  const Program* current = nullptr;
  bool blending = false;
  for (size_t bi = 0; bi < frame.batches.size(); ++bi) {
    const MeshBatch& b = frame.batches[bi];
    const Program* p = b.shader == ShaderKind::Lit ? &_lit : b.shader == ShaderKind::Unlit ? &_unlit : &_magenta;
    // Uniform values stay with their program, so the matrix and light are sent only when the
    // program changes, not for each batch.
    if (p != current) {
      current = p;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, &frame.view.viewProjection[0][0]);
      const FrameLight& l = frame.light;
      if (p->lightDirection >= 0) glUniform3f(p->lightDirection, l.direction.x, l.direction.y, l.direction.z);
      if (p->lightColor >= 0) glUniform3f(p->lightColor, l.color.r, l.color.g, l.color.b);
      if (p->ambient >= 0) glUniform3f(p->ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    }
    if (b.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    // Switches state only where opaque and transparent batches meet. Transparent ones are depth
    // tested but do not write depth, so they do not cut holes in what is drawn behind them later.
    if (b.transparent != blending) {
      blending = b.transparent;
      if (blending) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    GpuMesh* g = MeshFor(b.mesh);
    if (!g->count) continue;
    glBindVertexArray(g->vao);
    // MeshFor may have bound another array buffer while creating or uploading, and
    // glVertexAttribPointer captures whatever is bound now.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    // ES 3.0 has no draw call that takes a first instance, so the attribute pointers are moved to
    // the batch's bytes instead. The three rows of the transform lie 16 bytes apart and feed
    // locations 3 to 5.
    size_t base = firsts[bi] * sizeof(MeshInstance);
    for (int i = 0; i < 3; ++i) {
      glVertexAttribPointer(
          static_cast<GLuint>(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
          reinterpret_cast<void*>(base + offsetof(MeshInstance, rows) + static_cast<size_t>(i) * 4 * sizeof(float)));
    }
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
    ++_drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Draws the commands in order with the given matrix. Depth and blend state are the caller's
// business; the scissor test is off again on return.
void GlBackend::DrawList(const vd::DrawList& list, const Mat4& matrix) {
  if (list.Empty()) return;
  glUseProgram(_list.id);
  glUniformMatrix4fv(_list.matrix, 1, GL_FALSE, &matrix[0][0]);
  glUniform1i(_list.texture, 0);
  // TextureFor binds to the active unit, which must be the unit 0 given to the sampler.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(_listVao);
  glBindBuffer(GL_ARRAY_BUFFER, _listVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _listIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  // -1 matches neither mode, so the first command always sends its own.
  int mode = -1;
  // The uniforms start at the default style, and from then on `style` mirrors what the program
  // holds. A uniform is sent only when a command differs from it.
  DrawStyle style;
  if (_list.edge >= 0) glUniform2f(_list.edge, style.edge, style.softness);
  if (_list.grey >= 0) glUniform1f(_list.grey, style.grey);
  bool scissor = false;
  for (const DrawCommand& c : list.commands) {
    if (!c.indexCount) continue;
    TextureFor(c.texture);
    int m = c.mode == DrawMode::DistanceField ? 1 : 0;
    if (m != mode && _list.mode >= 0) glUniform1i(_list.mode, m);
    mode = m;
    const DrawStyle& st = c.style;
    if ((st.edge != style.edge || st.softness != style.softness) && _list.edge >= 0)
      glUniform2f(_list.edge, st.edge, st.softness);
    if (st.grey != style.grey && _list.grey >= 0) glUniform1f(_list.grey, st.grey);
    if (st.clip) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // Whole pixels that cover the rectangle's inside.
      auto x0 = static_cast<GLint>(std::floor(st.clipRect.x)), y0 = static_cast<GLint>(std::floor(st.clipRect.y));
      auto x1 = static_cast<GLint>(std::ceil(st.clipRect.x + st.clipRect.width));
      auto y1 = static_cast<GLint>(std::ceil(st.clipRect.y + st.clipRect.height));
      // A left edge of 10.4 and a width of 20.3 give x0 = 10 and x1 = 31, so 21 pixels. GL rejects
      // a negative size and would keep the previous rectangle, so an inverted one becomes empty.
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    style = st;
    // With an index buffer bound, the last argument is a byte offset: a firstIndex of 6 starts at
    // byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
    ++_drawCalls;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  if (style.grey != 0 && _list.grey >= 0) glUniform1f(_list.grey, 0);  // the debug lines share the program
  glBindVertexArray(0);
}

// Draws the debug lines with the draw lists' program. Each pair of vertices is one line, all in a
// single call.
void GlBackend::DrawLines(const FrameData& frame) {
  if (frame.lines.empty()) return;
  glUseProgram(_list.id);
  glUniformMatrix4fv(_list.matrix, 1, GL_FALSE, &frame.view.viewProjection[0][0]);
  glUniform1i(_list.texture, 0);
  // An earlier draw list may have left the distance-field mode set, which would turn the line's
  // alpha into an edge test.
  if (_list.mode >= 0) glUniform1i(_list.mode, 0);
  glActiveTexture(GL_TEXTURE0);
  TextureFor(Texture::White());
  glBindVertexArray(_lineVao);
  // The value of a disabled attribute belongs to the context, not to the vertex array, so it is
  // set on every call.
  glVertexAttrib2f(1, 0.5f, 0.5f);  // lines sample the white texture's one pixel
  glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.lines.size() * sizeof(DebugLineVertex)),
               frame.lines.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lines.size()));
  ++_drawCalls;
  glBindVertexArray(0);
}

// --- reading and presenting ----------------------------------------------------------------------

bool GlBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!_resolveFbo) return false;
  width = _targetW;
  height = _targetH;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  while (glGetError() != GL_NO_ERROR) {
  }  // errors of earlier calls (the overlay's) are not this read's
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  return glGetError() == GL_NO_ERROR;
}

// Copies the finished frame to the window's framebuffer and leaves that one bound. Swapping the
// window's buffers is not done here.
void GlBackend::Present() {
  if (!_resolveFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, _targetW, _targetH, 0, 0, _targetW, _targetH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

// Returns null with the reason in `error` when Init fails; the half-built back end is destroyed on
// the way out.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string& error) {
  auto b = std::make_unique<GlBackend>();
  if (!b->Init(error)) return nullptr;
  return b;
}

}  // namespace vd
