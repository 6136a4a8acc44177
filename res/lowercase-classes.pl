#!/usr/bin/perl
# windres writes the class names of a dialog's controls in upper case; Windows' own resource
# compiler keeps them as written, and every language of dialog 101 names its sliders' class
# "msctls_trackbar32". This puts the name back as written in the compiled resource file
# (UTF-16, the same length): two for each language's dialog, as many as res/lang/ has files.
# Usage: lowercase-classes.pl <windres output> <result> <languages>
use strict;
use warnings;

my ($in, $out, $languages) = @ARGV;
open(my $source, '<:raw', $in) or die "$in: $!";
local $/;
my $bytes = <$source>;
close($source);

my $written = join("\0", split(//, 'msctls_trackbar32')) . "\0";
my $upper = uc($written);
my $count = ($bytes =~ s/\Q$upper\E/$written/g);
die "$in: expected two slider classes in each of $languages dialogs, found $count\n"
  unless $count == 2 * $languages;

open(my $result, '>:raw', $out) or die "$out: $!";
print $result $bytes;
close($result);
