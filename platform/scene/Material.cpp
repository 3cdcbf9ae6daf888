/*
 * Stores a material's properties in one table per type, keyed by name, and hands out shaders
 * shared by name. Setters pass numbers through Finite before storing them; getters look in their
 * table and go through Missing when the name is absent. Colours and vectors can be read as each
 * other, while floats and textures are read only from their own table. The texture, offset and
 * scale of one name share a slot, so they can be set in any order.
 */
#include "platform/scene/Material.h"

#include <cmath>
#include <mutex>

#include "platform/engine/Debug.h"

namespace eng {

// An unknown name creates a shader, so the result is not null. The lock covers both lookup and
// insertion; otherwise two threads asking for a new name could each get a different object.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  std::lock_guard lock(mu);
  auto it = shaders.find(name);
  if (it != shaders.end()) return it->second;
  auto s = std::make_shared<Shader>(std::string(name));
  shaders.emplace(std::string(name), s);
  return s;
}

Material::Material(std::shared_ptr<Shader> s) : shader(s ? std::move(s) : Shader::Find("Standard")) {
  name = "New Material";
  // Both entries exist from the start, so color() and mainTexture() work on a new material without
  // an error line.
  colors_["_Color"] = Color::white();
  textures_["_MainTex"] = {};
}

// Textures and the shader are shared with the source, not duplicated. The record of reported names
// is not copied, so the copy reports its own missing properties.
Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      renderQueue(o.renderQueue),
      colors_(o.colors_),
      floats_(o.floats_),
      vectors_(o.vectors_),
      textures_(o.textures_),
      keywords_(o.keywords_) {}

// Replaces the tables instead of merging them: a property only this material had is gone
// afterwards. Name, shader and render queue stay.
void Material::CopyPropertiesFromMaterial(const Material& o) {
  colors_ = o.colors_;
  floats_ = o.floats_;
  vectors_ = o.vectors_;
  textures_ = o.textures_;
  keywords_ = o.keywords_;
}

bool Material::HasProperty(std::string_view n) const {
  return colors_.count(n) || floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

void Material::Missing(std::string_view kind, std::string_view n) const {
  std::string key(kind);
  key.append(1, ':').append(n);
  // The key joins kind and name, so a missing "_X" is reported once as a float and once more as a
  // color. Texture, offset and scale reads share the kind "texture" and so one line.
  if (!reported_.insert(key).second) return;
  std::string msg = "Material '";
  msg.append(name).append("' with Shader '").append(shader ? shader->name : std::string("none"));
  msg.append("' doesn't have a ").append(kind).append(" property '").append(n).append("'");
  Debug::LogError(msg);
}

// One bad component refuses the whole value, and the caller returns before storing, so the earlier
// value stays. Unlike Missing, this logs on each refusal.
bool Material::Finite(std::string_view what, std::string_view n, std::initializer_list<float> v) const {
  for (float f : v)
    if (!std::isfinite(f)) {
      std::string msg = "Material '";
      msg.append(name).append("': ").append(what).append(" '").append(n).append("' refused: not a finite number");
      Debug::LogError(msg);
      return false;
    }
  return true;
}

void Material::SetColor(std::string_view n, const Color& c) {
  if (!Finite("colour", n, {c.r, c.g, c.b, c.a})) return;
  colors_.insert_or_assign(std::string(n), c);
}

Color Material::GetColor(std::string_view n) const {
  if (auto it = colors_.find(n); it != colors_.end()) return it->second;
  // Reached only when no colour has the name; if both tables hold it, the colour wins here and the
  // vector wins in GetVector.
  if (auto it = vectors_.find(n); it != vectors_.end()) return {it->second.x, it->second.y, it->second.z, it->second.w};
  Missing("color", n);
  return Color::clear();
}

void Material::SetFloat(std::string_view n, float v) {
  if (!Finite("float", n, {v})) return;
  floats_.insert_or_assign(std::string(n), v);
}

float Material::GetFloat(std::string_view n) const {
  if (auto it = floats_.find(n); it != floats_.end()) return it->second;
  Missing("float", n);
  return 0.0f;
}

void Material::SetVector(std::string_view n, const Vector4& v) {
  if (!Finite("vector", n, {v.x, v.y, v.z, v.w})) return;
  vectors_.insert_or_assign(std::string(n), v);
}

Vector4 Material::GetVector(std::string_view n) const {
  if (auto it = vectors_.find(n); it != vectors_.end()) return it->second;
  if (auto it = colors_.find(n); it != colors_.end()) return {it->second.r, it->second.g, it->second.b, it->second.a};
  Missing("vector", n);
  return {};
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
  auto it = textures_.find(n);
  if (it == textures_.end()) it = textures_.emplace(std::string(n), TexSlot{}).first;
  // A null texture still leaves the slot in place, so HasProperty stays true and GetTexture
  // returns null without an error.
  it->second.texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
  if (auto it = textures_.find(n); it != textures_.end()) return it->second.texture;
  Missing("texture", n);
  return nullptr;
}

void Material::SetTextureOffset(std::string_view n, Vector2 v) {
  if (!Finite("texture offset", n, {v.x, v.y})) return;
  auto it = textures_.find(n);
  // An offset may come before its texture; the new slot then has a null texture and scale {1, 1}.
  if (it == textures_.end()) it = textures_.emplace(std::string(n), TexSlot{}).first;
  it->second.offset = v;
}

Vector2 Material::GetTextureOffset(std::string_view n) const {
  if (auto it = textures_.find(n); it != textures_.end()) return it->second.offset;
  Missing("texture", n);
  return {};
}

void Material::SetTextureScale(std::string_view n, Vector2 v) {
  if (!Finite("texture scale", n, {v.x, v.y})) return;
  auto it = textures_.find(n);
  if (it == textures_.end()) it = textures_.emplace(std::string(n), TexSlot{}).first;
  it->second.scale = v;
}

Vector2 Material::GetTextureScale(std::string_view n) const {
  if (auto it = textures_.find(n); it != textures_.end()) return it->second.scale;
  Missing("texture", n);
  // The fallback is the scale of a fresh slot, not zero.
  return {1, 1};
}

}  // namespace eng
