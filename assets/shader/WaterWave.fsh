// The location screen's sea (an open location): gentle waves and light from the surface.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_time;
uniform float u_windowsize;

void main()
{
    vec2 uv = v_texCoord;
    uv.x += sin(uv.y * 12.0 + u_time * 1.5) * 0.003;
    uv.y += sin(uv.x * 9.0 + u_time * 1.1) * 0.003;
    vec4 tex = texture2D(u_texture, uv);
    // Brighter towards the top of the window, where the light comes in.
    float height = clamp(gl_FragCoord.y / max(u_windowsize, 1.0), 0.0, 1.0);
    float rays = 0.5 + 0.5 * sin(gl_FragCoord.x * 0.02 + height * 3.0 + u_time * 0.6);
    vec3 rgb = tex.rgb * (0.92 + 0.12 * height) + vec3(0.5, 0.8, 1.0) * rays * height * height * 0.08;
    gl_FragColor = vec4(rgb, tex.a);
}
