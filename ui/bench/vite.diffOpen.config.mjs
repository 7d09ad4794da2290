// Builds the diff-open benchmark page (bench/diffOpen.html) on its own, so
// that any browser can load it from a loopback server; see bench/README.md.
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

export default defineConfig({
  root: new URL(".", import.meta.url).pathname,
  base: "./",
  plugins: [react()],
  build: {
    outDir: process.env.ZV_BENCH_OUT ?? "/tmp/zv-diff-open-bench",
    emptyOutDir: true,
    target: "es2022",
    rollupOptions: { input: new URL("diffOpen.html", import.meta.url).pathname },
  },
});
