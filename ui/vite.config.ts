/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// The host embeds exactly one page document, one script, one style sheet and
// the logo, so the build must not split code or rename the logo. Hashes are
// eight hexadecimal digits, the form the host's asset table uses.
export default defineConfig({
  base: "/",
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    // The one bundle is large by design: the host serves it from memory.
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      output: {
        codeSplitting: false,
        hashCharacters: "hex",
        entryFileNames: "assets/index.[hash:8].js",
        assetFileNames: "assets/index.[hash:8][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    css: false,
    // Machines with two cores run these page tests several times slower.
    testTimeout: 30000,
  },
});
