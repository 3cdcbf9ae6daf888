#pragma once
// Materials: a shader plus named properties (colours, floats, vectors, textures with their
// offset and scale). Renderers share a material until code asks for `renderer->material()`,
// which gives the renderer its own copy (see Renderer.h).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/scene/Texture.h"

namespace eng {

// Shaders are names here; the renderer picks its program by the name.
class Shader {
 public:
  explicit Shader(std::string n) : name(std::move(n)) {}
  std::string name;
  // The shader of that name (one object per name and process).
  static std::shared_ptr<Shader> Find(std::string_view name);
};

class Material {
 public:
  // "Standard" when no shader is given.
  explicit Material(std::shared_ptr<Shader> shader = nullptr);
  // A copy with the same shader and properties (the engine's `new Material(other)`).
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader = nullptr) {
    return std::make_shared<Material>(std::move(shader));
  }
  static std::shared_ptr<Material> Copy(const Material& m) { return std::make_shared<Material>(m); }

  std::string name;
  std::shared_ptr<Shader> shader;
  int renderQueue = -1;  // -1: the shader's own

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void setColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void setMainTextureOffset(Vector2 v) { SetTextureOffset("_MainTex", v); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void setMainTextureScale(Vector2 v) { SetTextureScale("_MainTex", v); }

  // A property is known once it has been set (and "_Color" and "_MainTex" always are).
  // Reading one the material does not have gives the type's zero, with one error line per
  // material and name; non-finite numbers are refused with an error line.
  bool HasProperty(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c);
  Color GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  void SetVector(std::string_view name, const Vector4& v);
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 v);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 v);
  Vector2 GetTextureScale(std::string_view name) const;

  void EnableKeyword(std::string_view k) { keywords_.insert(std::string(k)); }
  void DisableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  struct TexSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  void Missing(std::string_view kind, std::string_view name) const;
  bool Finite(std::string_view what, std::string_view name, std::initializer_list<float> v) const;

  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, TexSlot, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace eng
