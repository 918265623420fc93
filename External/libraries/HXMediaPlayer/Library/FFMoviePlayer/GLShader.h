#pragma once
// A linked GL program from a vertex and a fragment source, with attribute names bound to chosen
// locations and uniform locations looked up after linking. Made and used with its context current.

#include <map>
#include <memory>
#include <string>

class GLShader {
public:
    // Null when a stage does not compile or the program does not link.
    static std::unique_ptr<GLShader> create(const std::string& vertex, const std::string& fragment,
                                            const std::map<std::string, unsigned>& attributes,
                                            const std::map<std::string, int>& uniforms);
    ~GLShader();
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;

    // The location of a uniform or attribute; all ones when the name is unknown.
    unsigned getUniform(const std::string& name) const;
    unsigned getAttribute(const std::string& name) const;
    unsigned program() const { return program_; }

private:
    GLShader() = default;
    bool loadShaders(const std::string& vertex, const std::string& fragment);
    static bool compileShader(unsigned& shader, unsigned type, const std::string& source);
    bool linkProgram(unsigned program);

    unsigned fragment_ = 0, vertex_ = 0, program_ = 0;
    std::map<std::string, unsigned> uniforms_;
    std::map<std::string, unsigned> attributes_;
};
