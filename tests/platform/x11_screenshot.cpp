// Writes a PNG of the whole X display and prints how many light pixels it
// has: the studio's background (#121211) and an empty display are dark, so
// the native smoke test reads this count to know the interface painted text.
//
//   zv_x11_screenshot OUTPUT.png

#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv_x11_screenshot OUTPUT.png\n");
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "zv_x11_screenshot: no display\n");
    return 1;
  }
  GdkWindow* root = gdk_get_default_root_window();
  int width = gdk_window_get_width(root);
  int height = gdk_window_get_height(root);
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
  if (picture == nullptr) return 1;
  GError* error = nullptr;
  if (!gdk_pixbuf_save(picture, argv[1], "png", &error, nullptr)) {
    std::fprintf(stderr, "zv_x11_screenshot: %s\n", error->message);
    return 1;
  }
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  int stride = gdk_pixbuf_get_rowstride(picture);
  int channels = gdk_pixbuf_get_n_channels(picture);
  long painted = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      if (p[0] + p[1] + p[2] > 300) ++painted;
    }
  }
  std::printf("%dx%d %ld\n", width, height, painted);
  g_object_unref(picture);
  return 0;
}
