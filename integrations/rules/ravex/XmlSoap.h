#pragma once

// Namespace-aware reading over pugixml, which keeps prefixes as they were written: an
// element's local name, the namespace its prefix (or the default namespace) stands for,
// and its children matched by local name and namespace.

#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace ravex::xml {

inline std::string nomeLocal(pugi::xml_node n) {
  const char* nome = n.name();
  const char* p = std::strchr(nome, ':');
  return p ? std::string(p + 1) : std::string(nome);
}

inline std::string namespaceDe(pugi::xml_node n) {
  const char* nome = n.name();
  const char* p = std::strchr(nome, ':');
  const std::string atributo =
      p ? "xmlns:" + std::string(nome, size_t(p - nome)) : std::string("xmlns");
  for (pugi::xml_node a = n; a && a.type() == pugi::node_element; a = a.parent())
    if (const pugi::xml_attribute x = a.attribute(atributo.c_str())) return x.value();
  return {};
}

inline pugi::xml_node filho(pugi::xml_node pai, const std::string& local, const std::string& ns) {
  for (pugi::xml_node c = pai.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && nomeLocal(c) == local && namespaceDe(c) == ns) return c;
  return {};
}

inline pugi::xml_node filhoLocal(pugi::xml_node pai, const std::string& local) {
  for (pugi::xml_node c = pai.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && nomeLocal(c) == local) return c;
  return {};
}

}  // namespace ravex::xml
